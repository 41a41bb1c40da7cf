#include "matching/prefix_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "matching/compact_signature.h"

namespace tessimar {
namespace {

// How many of codes are indexed and queried; none of a signature that can never match.
std::size_t PrefixLength(std::size_t codes) {
  if (codes < static_cast<std::size_t>(MatchCount)) return 0;
  return std::min(codes, codes - MatchCount + PrefixIndex::PrefixExtra);
}

}  // namespace

void PrefixIndex::Add(std::span<const std::uint16_t> codes) {
  const std::uint32_t segment = entries_ / SegmentSize;
  const auto offset = static_cast<std::uint16_t>(entries_ % SegmentSize);
  if (offset == 0) {
    // The lists of a full segment grow no more: their spare capacity is given back.
    if (segment > 0)
      for (auto list = lists_.end() - TokenCount; list != lists_.end(); ++list) list->shrink_to_fit();
    lists_.resize(lists_.size() + TokenCount);
  }
  const std::size_t first = static_cast<std::size_t>(segment) * TokenCount;
  for (const std::uint16_t code : codes.first(PrefixLength(codes.size()))) lists_[first + code].push_back(offset);
  ++entries_;
}

void PrefixIndex::FindCandidates(std::span<const std::uint16_t> codes, std::uint32_t older, const Take& take) {
  const std::size_t length = PrefixLength(codes.size());
  if (length == 0 || older == 0) return;
  prefix_.assign(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(length));
  older = std::min(older, entries_);
  for (std::uint32_t segment = (older - 1) / SegmentSize + 1; segment-- > 0;) {
    const std::uint32_t end = std::min(older - segment * SegmentSize, SegmentSize);
    if (FindInSegment(segment, end, take)) return;
  }
}

// The segment's entries below offset end, a block at a time, newest block first: each list is
// read once, and a match ends the search before the older blocks.
bool PrefixIndex::FindInSegment(std::uint32_t segment, std::uint32_t end, const Take& take) {
  ranges_.clear();
  const std::size_t first = static_cast<std::size_t>(segment) * TokenCount;
  for (const std::uint16_t code : prefix_) {
    const std::vector<std::uint16_t>& list = lists_[first + code];
    const auto last = end == SegmentSize ? list.end() : std::lower_bound(list.begin(), list.end(), end);
    if (last != list.begin()) ranges_.push_back({list.data(), list.data() + (last - list.begin())});
  }
  while (end > 0 && !ranges_.empty()) {
    const std::uint32_t begin = end > CountBlock ? end - CountBlock : 0;
    CountShared(begin);
    TakeCandidates(segment * SegmentSize, begin, end);
    if (!candidates_.empty() && take(candidates_)) return true;
    std::erase_if(ranges_, [](const ListRange& range) { return range.First == range.Last; });
    end = begin;
  }
  return false;
}

// Counts, for each offset from begin on, how many of the lists end with it, and takes those
// offsets off the lists' ends.
void PrefixIndex::CountShared(std::uint32_t begin) {
  // In locals: a count is a byte, and a byte written may alias anything a member points to.
  std::uint8_t* const counts = shared_.data();
  for (ListRange& range : ranges_) {
    const std::uint16_t* const first = range.First;
    const std::uint16_t* last = range.Last;
    while (last != first && last[-1] >= begin) ++counts[*--last - begin];
    range.Last = last;
  }
}

// The entries of offsets begin to end, newest first, with PrefixExtra shared codes or more; clears
// the block's counters. Eight counters are tested at once: with PrefixExtra a power of two, a count
// reaches it exactly when it has a bit at or above PrefixExtra's.
void PrefixIndex::TakeCandidates(std::uint32_t base, std::uint32_t begin, std::uint32_t end) {
  static_assert(std::has_single_bit(static_cast<unsigned>(PrefixExtra)) && PrefixExtra < 256);
  constexpr std::uint64_t HighBits = 0x0101010101010101ULL * static_cast<std::uint8_t>(~(PrefixExtra - 1));
  candidates_.clear();
  const std::uint32_t count = end - begin;
  for (std::uint32_t word = (count + 7) / 8; word-- > 0;) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, shared_.data() + word * 8, sizeof eight);
    if ((eight & HighBits) == 0) continue;
    for (std::uint32_t i = std::min(count, word * 8 + 8); i-- > word * 8;)
      if (shared_[i] >= PrefixExtra) candidates_.push_back(base + begin + i);
  }
  std::fill_n(shared_.begin(), count, std::uint8_t{0});
}

}  // namespace tessimar
