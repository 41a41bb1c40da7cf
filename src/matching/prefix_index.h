// The candidate index of the look-alike search: prefix filtering over the signatures' codes.
//
// Each earlier signature's codes are ordered by a fixed global order (rarest first), and its first
// |T| - 125 + L are indexed. Two signatures that agree in 125 tokens or more share their first L
// agreeing tokens (in the global order) within both such prefixes, so a picture sharing fewer than
// L prefix codes with the current one cannot match it. A signature of fewer than 125 codes can
// never match and is neither indexed nor queried.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tessimar {

class PrefixIndex {
 public:
  // L above: how many codes beyond the minimum the prefixes hold and how many of them a
  // candidate must share. Any value from 1 to 125 is exact; 16 was the fastest on signatures with
  // the statistics of photographs.
  static constexpr int PrefixExtra = 16;

  // Indexes the next entry, numbered from 0, by its codes, ascending.
  void Add(std::span<const std::uint16_t> codes);

  // Hands the entries before older that share PrefixExtra prefix codes with codes (ascending) to
  // take, a block at a time, newest first, until take answers true.
  using Take = std::function<bool(std::span<const std::uint32_t> candidates)>;
  void FindCandidates(std::span<const std::uint16_t> codes, std::uint32_t older, const Take& take);

 private:
  // Entries are indexed in segments: a list holds an entry as its 16-bit offset in its segment.
  static constexpr std::uint32_t SegmentSize = 65536;
  // Entries whose shared codes are counted at once: their counters fit the first-level cache.
  static constexpr std::uint32_t CountBlock = 16384;

  // What is left to count of one list of the current picture's prefix, in one segment.
  struct ListRange {
    const std::uint16_t* First;
    const std::uint16_t* Last;
  };

  bool FindInSegment(std::uint32_t segment, std::uint32_t end, const Take& take);
  void CountShared(std::uint32_t begin);
  void TakeCandidates(std::uint32_t base, std::uint32_t begin, std::uint32_t end);

  std::uint32_t entries_ = 0;
  // For each segment and code, at segment * TokenCount + code: the offsets of the segment's
  // entries whose indexed prefix holds the code, ascending.
  std::vector<std::vector<std::uint16_t>> lists_;
  std::vector<std::uint16_t> prefix_;  // the current picture's queried prefix
  std::vector<ListRange> ranges_;
  // Per entry of the block being counted (and 8 more, never written): prefix codes shared with
  // the current picture.
  std::vector<std::uint8_t> shared_ = std::vector<std::uint8_t>(CountBlock + 8);
  std::vector<std::uint32_t> candidates_;
};

}  // namespace tessimar
