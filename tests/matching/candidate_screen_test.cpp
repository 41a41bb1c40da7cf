#include "matching/candidate_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tessimar {
namespace {

constexpr std::uint32_t Words = 16;

struct Version {
  const char* Name;
  Screen Run;
  bool Runs;
};

// Each build of the screening against adding the two counts of every entry: byte counts around and
// far past the threshold, with and without bitmaps, for whole blocks and their first entries.
TEST(CandidateScreenTest, PicksTheEntriesWhoseTwoCountsReachTheThreshold) {
  const Version versions[] = {{"SSE2", ScreenSse2, true},
                              {"AVX2", ScreenAvx2, __builtin_cpu_supports("avx2") != 0},
                              {"AVX-512", ScreenAvx512, __builtin_cpu_supports("avx512bw") != 0}};
  std::mt19937 random(61);
  std::vector<std::uint8_t> counts(Words * 64);
  for (std::uint8_t& count : counts)
    count = static_cast<std::uint8_t>(random() % 8 == 0 ? random() % 256 : random() % 17);
  // Bitmaps summed to about 8 an entry, from 0 to past saturation.
  std::vector<std::vector<std::uint64_t>> bitmaps(24, std::vector<std::uint64_t>(Words));
  std::vector<const std::uint64_t*> pointers;
  std::vector<int> dense(Words * 64, 0);
  for (std::vector<std::uint64_t>& bitmap : bitmaps) {
    for (std::uint32_t entry = 0; entry < Words * 64; ++entry) {
      if (random() % 3 != 0) continue;
      bitmap[entry / 64] |= std::uint64_t{1} << (entry % 64);
      ++dense[entry];
    }
    pointers.push_back(bitmap.data());
  }
  SlicedCounts sliced(Words);
  sliced.Sum(pointers, Words * 64);
  for (const bool withBitmaps : {false, true}) {
    for (const std::uint32_t end : {Words * 64, 700u, 64u, 1u}) {
      std::vector<std::uint32_t> expected;
      for (std::uint32_t entry = end; entry-- > 0;)
        if (counts[entry] + (withBitmaps ? dense[entry] : 0) >= SlicedCounts::Saturation)
          expected.push_back(1000 + entry);
      for (const Version& version : versions) {
        if (!version.Runs) continue;
        SCOPED_TRACE(std::string(version.Name) + (withBitmaps ? " with bitmaps, end " : ", end ") +
                     std::to_string(end));
        std::vector<std::uint32_t> picked;
        version.Run(counts.data(), withBitmaps ? &sliced : nullptr, 1000, end, picked);
        EXPECT_EQ(picked, expected);
      }
    }
  }
}

}  // namespace
}  // namespace tessimar
