#include "review/sort_procedures.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "platform/text_compare.h"
#include "review/path_ranks.h"

namespace tessimar {
namespace {

// Ranges of this many entries or fewer are left to the insertion pass.
constexpr std::int32_t ShortRange = 16;
// The larger part is always the one pushed, so fewer than log2(entries) + 1 ranges wait at once.
constexpr std::size_t PendingRanges = 32;

struct Range {
  std::int32_t Lo = 0;
  std::int32_t Hi = 0;
};

std::string FullPathOf(std::int32_t picIndex, const std::deque<TPicInfo>& picList,
                       const std::vector<std::string>& pathList) {
  const TPicInfo& picture = picList[static_cast<std::size_t>(picIndex)];
  return pathList[static_cast<std::size_t>(picture.PathInd)] + picture.FileName;
}

int ComparePictures(std::int32_t a, std::int32_t b, const std::deque<TPicInfo>& picList,
                    const std::vector<std::string>& pathList, bool reverse) {
  const int c = CompareTextNoCase(FullPathOf(a, picList, pathList), FullPathOf(b, picList, pathList));
  return reverse ? -c : c;
}

std::int32_t PictureOn(const TPicturePair& pair, PairSide side) {
  return side == PairSide::First ? pair.PicIndex1 : pair.PicIndex2;
}

// Median of three, then the partition loop; both exactly as they are, since the order of their
// swaps decides where level entries end up. Returns j: lo..j ranks at or before j+1..hi.
template <typename Item, typename Compare>
std::int32_t Partition(Item* a, std::int32_t lo, std::int32_t hi, const Compare& cmp) {
  const std::int32_t mid = lo + (hi - lo) / 2;  // (lo + hi) / 2 without overflow
  if (cmp(a[lo], a[mid]) > 0) std::swap(a[lo], a[mid]);
  if (cmp(a[lo], a[hi]) > 0) std::swap(a[lo], a[hi]);
  if (cmp(a[mid], a[hi]) > 0) std::swap(a[mid], a[hi]);
  const Item pivot = a[mid];
  std::int32_t i = lo;
  std::int32_t j = hi;
  for (;;) {
    --j;
    while (cmp(a[j], pivot) > 0) --j;
    ++i;
    while (cmp(a[i], pivot) < 0) ++i;
    if (j <= i) return j;
    std::swap(a[i], a[j]);
  }
}

// Leaves a sequence of blocks of at most ShortRange entries, each ranking at or after those before it.
template <typename Item, typename Compare>
void QuickPass(Item* a, std::int32_t lo, std::int32_t hi, const Compare& cmp) {
  std::array<Range, PendingRanges> stack;
  std::size_t pending = 0;
  stack[pending++] = {lo, hi};
  while (pending > 0) {
    Range range = stack[--pending];
    while (range.Hi - range.Lo > ShortRange - 1) {
      const std::int32_t j = Partition(a, range.Lo, range.Hi, cmp);
      if (j - range.Lo < range.Hi - j) {
        stack[pending++] = {j + 1, range.Hi};
        range.Hi = j;
      } else {
        stack[pending++] = {range.Lo, j};
        range.Lo = j + 1;
      }
    }
  }
}

template <typename Item, typename Compare>
void InsertionPass(Item* a, std::int32_t lo, std::int32_t hi, const Compare& cmp) {
  // The first-ranking entry lies in the first block; of level ones the first found is taken.
  std::int32_t m = lo;
  for (std::int32_t k = lo + 1; k <= std::min(lo + ShortRange - 1, hi); ++k) {
    if (cmp(a[k], a[m]) < 0) m = k;
  }
  if (m != lo) std::swap(a[lo], a[m]);
  for (std::int32_t i = lo + 2; i <= hi; ++i) {
    const Item t = a[i];
    std::int32_t j = i;
    // No lower bound test: the sentinel at lo stops the loop.
    while (cmp(t, a[j - 1]) < 0) {
      a[j] = a[j - 1];
      --j;
    }
    a[j] = t;
  }
}

template <typename Item, typename Compare>
void SortRange(Item* a, std::int32_t lo, std::int32_t hi, const Compare& cmp, const std::function<void()>& pump) {
  QuickPass(a, lo, hi, cmp);
  pump();
  InsertionPass(a, lo, hi, cmp);
}

// A pair with the rank of its path, so that the passes compare without looking anything up.
struct RankedPair {
  std::uint32_t Rank;
  TPicturePair Pair;
};

std::vector<RankedPair> RankPairs(const std::deque<TPicInfo>& picList, const std::vector<std::string>& pathList,
                                  const std::vector<TPicturePair>& pairs, PairSide side, std::int32_t lo,
                                  std::int32_t hi) {
  std::vector<bool> onSide(picList.size());
  for (std::int32_t k = lo; k <= hi; ++k)
    onSide[static_cast<std::size_t>(PictureOn(pairs[static_cast<std::size_t>(k)], side))] = true;
  const std::vector<std::uint32_t> ranks = PathRanks(picList, pathList, onSide);
  std::vector<RankedPair> ranked;
  ranked.reserve(static_cast<std::size_t>(hi - lo + 1));
  for (std::int32_t k = lo; k <= hi; ++k) {
    const TPicturePair& pair = pairs[static_cast<std::size_t>(k)];
    ranked.push_back({ranks[static_cast<std::size_t>(PictureOn(pair, side))], pair});
  }
  return ranked;
}

}  // namespace

int ComparePath1(const TPicturePair& a, const TPicturePair& b, const std::deque<TPicInfo>& picList,
                 const std::vector<std::string>& pathList, bool reverse) {
  return ComparePictures(a.PicIndex1, b.PicIndex1, picList, pathList, reverse);
}

int ComparePath2(const TPicturePair& a, const TPicturePair& b, const std::deque<TPicInfo>& picList,
                 const std::vector<std::string>& pathList, bool reverse) {
  return ComparePictures(a.PicIndex2, b.PicIndex2, picList, pathList, reverse);
}

int CompareSimilarity(const TPicturePair& a, const TPicturePair& b, bool reverse) {
  const int c = a.Similarity == b.Similarity ? 0 : (a.Similarity > b.Similarity ? 1 : -1);
  return reverse ? -c : c;
}

// The passes run over the pairs with their ranks, which give every comparison the result the
// paths would, so they make the same moves; the pairs are copied back after each pass, so the
// pump sees the list as it always has.
void SortPairsByPath(const std::deque<TPicInfo>& picList, std::vector<TPicturePair>& picturePairs,
                     const std::vector<std::string>& pathList, PairSide side, bool reverse, std::int32_t lo,
                     std::int32_t hi, const std::function<void()>& pump) {
  std::vector<RankedPair> ranked = RankPairs(picList, pathList, picturePairs, side, lo, hi);
  const auto copyBack = [&] {
    std::ranges::transform(ranked, picturePairs.begin() + lo, [](const RankedPair& r) { return r.Pair; });
  };
  const auto cmp = [reverse](const RankedPair& a, const RankedPair& b) {
    const int c = (a.Rank > b.Rank) - (a.Rank < b.Rank);
    return reverse ? -c : c;
  };
  SortRange(ranked.data(), 0, hi - lo, cmp, [&] {
    copyBack();
    pump();
  });
  copyBack();
}

void SortPairsBySimilarity(std::vector<TPicturePair>& picturePairs, SimilarityComparer compare, bool reverse,
                           std::int32_t lo, std::int32_t hi, const std::function<void()>& pump) {
  const auto cmp = [&](const TPicturePair& a, const TPicturePair& b) { return compare(a, b, reverse); };
  SortRange(picturePairs.data(), lo, hi, cmp, pump);
}

void SortPairsByColumn(Catalogue& catalogue, int column, bool reverse, const std::function<void()>& pump) {
  const std::int32_t hi = catalogue.LastPairIndex;
  switch (column) {
    case 0:
      return SortPairsByPath(catalogue.PicList, catalogue.PicturePairs, catalogue.PathList, PairSide::First, reverse, 0,
                             hi, pump);
    case 1:
      return SortPairsByPath(catalogue.PicList, catalogue.PicturePairs, catalogue.PathList, PairSide::Second, reverse,
                             0, hi, pump);
    case 2:
      return SortPairsBySimilarity(catalogue.PicturePairs, CompareSimilarity, reverse, 0, hi, pump);
    default:
      throw std::invalid_argument("no sort column " + std::to_string(column));
  }
}

}  // namespace tessimar
