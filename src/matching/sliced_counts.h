// Counts, for each entry of a block, how many of a set of bitmaps have its bit set, many entries at
// once: the counts are kept in bit slices (one word holds one bit of the counts of 64 entries), so
// that adding a bitmap costs a few logical operations per 64 entries instead of one increment per
// entry it holds.
#pragma once

#include <array>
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

  // The entries of word, one bit each, whose count plus addend reaches Saturation; addend holds the
  // four low bit slices of 64 counts below Saturation, least significant first.
  std::uint64_t ReachingWith(std::uint32_t word, const std::array<std::uint64_t, 4>& addend) const {
    std::uint64_t carry = 0;
    for (int slice = Ones; slice <= Eights; ++slice) {
      const std::uint64_t own = slices_[slice][word];
      carry = (own & addend[slice]) | ((own ^ addend[slice]) & carry);
    }
    return carry | slices_[Sixteens][word];
  }

 private:
  enum Slice { Ones, Twos, Fours, Eights, Sixteens, SliceCount };
  std::uint32_t words_;
  std::vector<std::uint64_t> slices_[SliceCount];
};

}  // namespace tessimar
