// Counts, for each entry of a block, how many of a set of bitmaps have its bit set, many entries at
// once: the counts are kept in bit slices (one word holds one bit of the counts of 64 entries), so
// that adding a bitmap costs a few logical operations per 64 entries instead of one increment per
// entry it holds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessimar {

class SlicedCounts {
 public:
  // Counts reach Saturation at most: past it they are only known to be that much or more.
  static constexpr int Saturation = 16;

  // For blocks of words 64-bit words, which every bitmap summed holds.
  explicit SlicedCounts(std::uint32_t words);

  // Replaces the counts of the entries below end by the sum of bitmaps; the others' are left as they
  // were, or may be summed too.
  void Sum(std::span<const std::uint64_t* const> bitmaps, std::uint32_t end);

  // The entries of word whose count is Saturation / 2 or more, one bit each.
  std::uint64_t HalfOrMore(std::uint32_t word) const { return slices_[Eights][word] | slices_[Sixteens][word]; }
  // Entry's count, Saturation for any count from Saturation on.
  int Count(std::uint32_t entry) const;

 private:
  enum Slice { Ones, Twos, Fours, Eights, Sixteens, SliceCount };
  std::uint32_t words_;
  std::vector<std::uint64_t> slices_[SliceCount];
};

}  // namespace tessimar
