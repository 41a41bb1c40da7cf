#include "matching/sliced_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <vector>

namespace tessimar {
namespace {

constexpr std::uint32_t Words = 8;

// Every entry's count against adding the bits one by one: around the eight-bitmap groups the adders
// work in, past saturation, and for the first entries only, after a sum of other bitmaps.
TEST(SlicedCountsTest, CountsEachEntrysBitsUpToSaturation) {
  struct Case {
    int Bitmaps;
    double Set;  // how likely a bit is set
    std::uint32_t End = Words * 64;
  };
  const Case cases[] = {{0, 0.5},  {1, 0.5},  {7, 0.5},  {8, 0.5},       {9, 0.5},      {15, 0.5},
                        {16, 0.5}, {17, 0.9}, {23, 0.7}, {40, 0.5, 100}, {3, 0.2, 257}, {40, 0.5}};
  std::mt19937_64 random(7);
  SlicedCounts counts(Words);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bitmaps);
    std::bernoulli_distribution set(c.Set);
    std::vector<std::vector<std::uint64_t>> bitmaps(static_cast<std::size_t>(c.Bitmaps),
                                                    std::vector<std::uint64_t>(Words));
    std::vector<const std::uint64_t*> pointers;
    std::vector<int> expected(Words * 64, 0);
    for (std::vector<std::uint64_t>& bitmap : bitmaps) {
      for (std::uint32_t entry = 0; entry < Words * 64; ++entry) {
        if (!set(random)) continue;
        bitmap[entry / 64] |= std::uint64_t{1} << (entry % 64);
        ++expected[entry];
      }
      pointers.push_back(bitmap.data());
    }
    counts.Sum(pointers, c.End);
    // Each count pinned by two addends: the least that brings it to saturation, and one less.
    for (std::uint32_t word = 0; word * 64 < c.End; ++word) {
      std::array<std::uint64_t, 4> enough{}, oneShort{};
      std::uint64_t reaches = 0, reachesShort = 0;
      for (std::uint32_t bit = 0; bit < 64; ++bit) {
        const int count = std::min(expected[word * 64 + bit], SlicedCounts::Saturation);
        const int least = std::min(SlicedCounts::Saturation - count, SlicedCounts::Saturation - 1);
        for (int slice = 0; slice < 4; ++slice) {
          enough[slice] |= static_cast<std::uint64_t>((least >> slice) & 1) << bit;
          oneShort[slice] |= static_cast<std::uint64_t>((std::max(least - 1, 0) >> slice) & 1) << bit;
        }
        reaches |= static_cast<std::uint64_t>(count > 0) << bit;
        reachesShort |= static_cast<std::uint64_t>(count == SlicedCounts::Saturation) << bit;
      }
      const std::uint64_t below = c.End >= (word + 1) * 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (c.End % 64)) - 1;
      ASSERT_EQ(counts.ReachingWith(word, enough) & below, reaches & below) << word;
      ASSERT_EQ(counts.ReachingWith(word, oneShort) & below, reachesShort & below) << word;
    }
  }
}

TEST(SlicedCountsTest, RefusesBlocksNotMadeOfWholeVectors) { EXPECT_THROW(SlicedCounts(6), std::invalid_argument); }

}  // namespace
}  // namespace tessimar
