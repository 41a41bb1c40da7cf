#include "matching/pair_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "analysis/file_probe.h"
#include "analysis/signature/select_signature.h"
#include "matching/pair_compare.h"
#include "matching/stop_latch.h"

namespace tessimar {
namespace {

const TPicInfo& At(const Catalogue& catalogue, std::int32_t index) {
  return catalogue.PicList[static_cast<std::size_t>(index)];
}

// The comparisons count agreeing tokens, which stands for comparing the coefficient arrays only
// for lists that an analysis writes; the cache keeps no others either.
void RequirePossible(const PictureAnalysis& analysis) {
  if (!PossibleSignature(analysis.WaveletCoefsPos, analysis.WaveletCoefsNeg))
    throw std::invalid_argument("the signature lists are not those of an analysis");
}

// The signature's codes, ascending: the order the comparisons and the index read them in.
std::vector<std::uint16_t> SortedCodes(const PictureAnalysis& analysis) {
  RequirePossible(analysis);
  const std::vector<SignatureToken> tokens = TokensOf(analysis);
  std::vector<std::uint16_t> codes;
  codes.reserve(tokens.size());
  for (const SignatureToken token : tokens) codes.push_back(TokenCode(token));
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace

PairFinder::PairFinder(const Catalogue& catalogue, bool identicalOnly, bool useIndex)
    : catalogue_(catalogue),
      identicalOnly_(identicalOnly),
      useIndex_(useIndex),
      copies_(catalogue),
      current_(std::make_unique<CodeBits>()) {
  if (useIndex_ && !identicalOnly_) byCode_.resize(TokenCount);
}

PairFinder::~PairFinder() = default;

void PairFinder::Add(std::int32_t k, const PictureAnalysis& analysis) {
  if (!earlier_.empty() && k <= earlier_.back().Index) throw std::logic_error("pictures are added in catalogue order");
  const TPicInfo& picture = At(catalogue_, k);
  const auto entry = static_cast<std::uint32_t>(earlier_.size());
  Earlier earlier{.Probe = ProbeDigest(analysis.PreBuffer),
                  .CodesBegin = codes_.size(),
                  .ShapeRatio = ShapeRatio(picture),
                  .Identity = picture.Identity,
                  .Index = k};
  if (useIndex_) copies_.Add(k, earlier.Probe);
  // A signature of fewer than 125 tokens can never agree in 125: it is kept as none.
  if (const std::vector<std::uint16_t> codes = identicalOnly_ ? std::vector<std::uint16_t>{} : SortedCodes(analysis);
      codes.size() >= static_cast<std::size_t>(MatchCount)) {
    earlier.CodeCount = static_cast<std::uint16_t>(codes.size());
    codes_.insert(codes_.end(), codes.begin(), codes.end());
    if (useIndex_) {
      const std::size_t prefix = std::min(codes.size(), codes.size() - MatchCount + PrefixExtra);
      for (std::size_t i = 0; i < prefix; ++i) byCode_[codes[i]].push_back(entry);
    }
  }
  earlier_.push_back(earlier);
}

bool PairFinder::Comparable(const Earlier& earlier, double shapeRatio, const FileIdentity& identity) const {
  return std::max(shapeRatio, earlier.ShapeRatio) / std::min(shapeRatio, earlier.ShapeRatio) <= MaxShapeQuotient &&
         earlier.Identity != identity;
}

std::optional<TPicturePair> PairFinder::FindMatch(std::int32_t k, const PictureAnalysis& analysis,
                                                  const std::function<bool()>& goOn) {
  if (!identicalOnly_) RequirePossible(analysis);
  StopLatch going(goOn);
  // An exact copy outranks a nearer look-alike: a copy is always reported as a copy.
  if (auto copy = FindCopy(k, ProbeDigest(analysis.PreBuffer), std::ref(going))) return copy;
  if (identicalOnly_ || going.Stopped()) return std::nullopt;
  return FindLookAlike(k, analysis);
}

// The nearest earlier file with the same bytes as picture k. Only equal probes call for the byte
// comparison.
std::optional<TPicturePair> PairFinder::FindCopy(std::int32_t k, std::uint64_t probe,
                                                 const std::function<bool()>& goOn) {
  const TPicInfo& picture = At(catalogue_, k);
  const double shapeRatio = ShapeRatio(picture);
  auto comparable = [&](std::uint32_t entry) { return Comparable(earlier_[entry], shapeRatio, picture.Identity); };
  if (useIndex_) {
    const auto entry = copies_.Find(k, probe, comparable, goOn);
    if (!entry) return std::nullopt;
    return TPicturePair{earlier_[*entry].Index, k, 100};
  }
  const std::string path = catalogue_.FullPath(k);
  for (auto entry = static_cast<std::uint32_t>(earlier_.size()); entry-- > 0;) {
    const std::int32_t index = earlier_[entry].Index;
    if (comparable(entry) && earlier_[entry].Probe == probe && FilesEqual(path, catalogue_.FullPath(index), goOn))
      return TPicturePair{index, k, 100};
  }
  return std::nullopt;
}

// The comparisons jump from one earlier signature to another: fetching the next ones early hides
// the wait for memory, most of the cost of a comparison once there are many.
void PairFinder::Prefetch(std::uint32_t entry) const {
  const Earlier& earlier = earlier_[entry];
  const std::uint16_t* codes = codes_.data() + earlier.CodesBegin;
  // A comparison that gives up reads the first 130 to 150 codes.
  for (std::size_t offset = 0; offset < 160 && offset < earlier.CodeCount; offset += 32)
    __builtin_prefetch(codes + offset);
}

std::optional<TPicturePair> PairFinder::Verify(std::uint32_t entry, std::int32_t k, double shapeRatio,
                                               const FileIdentity& identity) const {
  const Earlier& earlier = earlier_[entry];
  if (earlier.CodeCount < MatchCount || !Comparable(earlier, shapeRatio, identity)) return std::nullopt;
  const int count =
      CompactAgreementCount({codes_.data() + earlier.CodesBegin, earlier.CodeCount}, *current_, MatchCount);
  if (count < MatchCount) return std::nullopt;
  return TPicturePair{earlier.Index, k, *SimilarityOfScore(AgreementScore(count))};
}

// The nearest earlier picture whose signature agrees with k's in 125 tokens or more.
std::optional<TPicturePair> PairFinder::FindLookAlike(std::int32_t k, const PictureAnalysis& analysis) {
  const TPicInfo& picture = At(catalogue_, k);
  const double shapeRatio = ShapeRatio(picture);
  current_->Assign(analysis);
  // Without the index every earlier picture is compared, newest first. With it only the newest
  // RecentFirst are: in a run of look-alikes (a burst, a time-lapse) the match is among them,
  // where the index would gather nearly every earlier picture of the run as a candidate.
  // Comparing a picture that is no candidate finds no match, so the order stays the plain scan's.
  const std::size_t older = useIndex_ && earlier_.size() > RecentFirst ? earlier_.size() - RecentFirst : 0;
  for (std::size_t entry = earlier_.size(); entry-- > older;) {
    if (entry >= older + PrefetchDistance) Prefetch(static_cast<std::uint32_t>(entry - PrefetchDistance));
    if (auto pair = Verify(static_cast<std::uint32_t>(entry), k, shapeRatio, picture.Identity)) return pair;
  }
  if (older == 0) return std::nullopt;
  return FindInIndex(k, older, shapeRatio, picture.Identity);
}

// The nearest entry before older that agrees with the current picture in 125 tokens. Every such
// entry shares PrefixExtra codes of its indexed prefix with the current picture's queried prefix:
// the first PrefixExtra agreeing tokens in the global order lie in both. The shared codes are
// counted a block of entries at a time, newest block first, so that the counters stay in the
// first-level cache, each list is read once and a match ends the search before the older blocks.
std::optional<TPicturePair> PairFinder::FindInIndex(std::int32_t k, std::size_t older, double shapeRatio,
                                                    const FileIdentity& identity) {
  const std::vector<std::uint16_t>& codes = current_->Codes();
  if (codes.size() < static_cast<std::size_t>(MatchCount)) return std::nullopt;
  const std::size_t prefix = std::min(codes.size(), codes.size() - MatchCount + PrefixExtra);
  lists_.clear();
  for (std::size_t i = 0; i < prefix; ++i) {
    const std::vector<std::uint32_t>& list = byCode_[codes[i]];
    const auto last = std::lower_bound(list.begin(), list.end(), static_cast<std::uint32_t>(older));
    if (last != list.begin()) lists_.push_back({list.data(), list.data() + (last - list.begin())});
  }
  std::vector<std::uint32_t> candidates;
  for (auto end = static_cast<std::uint32_t>(older); end > 0 && !lists_.empty();) {
    const std::uint32_t begin = end > CountBlock ? end - CountBlock : 0;
    CountShared(begin);
    TakeCandidates(begin, end, candidates);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (i + PrefetchDistance < candidates.size()) Prefetch(candidates[i + PrefetchDistance]);
      if (auto pair = Verify(candidates[i], k, shapeRatio, identity)) return pair;
    }
    std::erase_if(lists_, [](const ListRange& list) { return list.First == list.Last; });
    end = begin;
  }
  return std::nullopt;
}

// The entries of the block begin to end, newest first, with PrefixExtra shared codes or more; clears
// the block's counters. Eight counters are tested at once: with PrefixExtra a power of two, a count
// reaches it exactly when it has a bit at or above PrefixExtra's.
void PairFinder::TakeCandidates(std::uint32_t begin, std::uint32_t end, std::vector<std::uint32_t>& candidates) {
  static_assert(std::has_single_bit(static_cast<unsigned>(PrefixExtra)) && PrefixExtra < 256);
  constexpr std::uint64_t HighBits = 0x0101010101010101ULL * static_cast<std::uint8_t>(~(PrefixExtra - 1));
  candidates.clear();
  const std::uint32_t count = end - begin;
  for (std::uint32_t word = (count + 7) / 8; word-- > 0;) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, shared_.data() + word * 8, sizeof eight);
    if ((eight & HighBits) == 0) continue;
    for (std::uint32_t i = std::min(count, word * 8 + 8); i-- > word * 8;)
      if (shared_[i] >= PrefixExtra) candidates.push_back(begin + i);
  }
  std::fill_n(shared_.begin(), count, std::uint8_t{0});
}

// Counts, for each entry from begin on, how many of the remaining lists end with it, and takes
// those entries off the lists' ends.
void PairFinder::CountShared(std::uint32_t begin) {
  // In locals: a count is a byte, and a byte written may alias anything a member points to.
  std::uint8_t* const counts = shared_.data();
  for (ListRange& list : lists_) {
    const std::uint32_t* const first = list.First;
    const std::uint32_t* last = list.Last;
    while (last != first && last[-1] >= begin) ++counts[*--last - begin];
    list.Last = last;
  }
}

}  // namespace tessimar
