/*
 * Checks the gray conversion and MakeGrayBitmap. ConvertToGray replaces each pixel's three
 * channels with one weighted level, and 48 listed pure grays come out one level lower than they
 * went in. MakeGrayBitmap converts the RGB bitmap in place and removes single-pixel noise with the
 * median filter. It then maps each level to the first nearest entry of a palette built from a
 * step, and refuses a step below one. Expected results come from ExpectedGray, which applies the
 * list of darkened levels.
 */
#include "analysis/signature/gray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_bitmaps.h"

namespace tessimar {
namespace {

using testing::SetRgbGray;
using testing::UniformRgb;

// The pure grays that 80-bit arithmetic turns one level darker.
constexpr int DarkenedLevels[] = {7,   14,  15,  21,  27,  28,  30,  41,  42,  54,  55,  56,  57,  60,  82,  83,
                                  84,  97,  107, 108, 109, 110, 112, 114, 120, 139, 145, 164, 166, 168, 189, 191,
                                  193, 194, 214, 215, 216, 218, 220, 224, 228, 239, 240, 241, 243, 245, 249, 253};

// One less than v when v is in DarkenedLevels, else v itself; for example 7 becomes 6, as the
// first ConvertToGray case also expects.
int ExpectedGray(int v) { return std::ranges::find(DarkenedLevels, v) != std::end(DarkenedLevels) ? v - 1 : v; }

// Rows of one level each, rising down the picture: the median filter leaves such a picture alone,
// so what comes out is what the gray conversion and the palette made of each level.
RgbPixels RisingGrayRows(int firstLevel) {
  RgbPixels bitmap{};
  for (int r = 0; r < NumberOfPixels; ++r) {
    for (int c = 0; c < NumberOfPixels; ++c) SetRgbGray(bitmap, r, c, static_cast<std::uint8_t>(firstLevel + r));
  }
  return bitmap;
}

TEST(ConvertToGray, WeightsTheChannelsAndWritesTheLevelIntoAllThree) {
  struct Case {
    std::uint8_t red, green, blue;
    std::uint8_t gray;
  };
  // Full red, green and blue give 76, 150 and 28, their weights' shares of 255; white stays 255
  // and mid gray 128, while 7 is a darkened level and gives 6.
  const Case cases[] = {
      {255, 255, 255, 255}, {255, 0, 0, 76}, {0, 255, 0, 150}, {0, 0, 255, 28},
      {128, 128, 128, 128}, {7, 7, 7, 6},    {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue));
    RgbPixels bitmap = UniformRgb(c.red, c.green, c.blue);
    ConvertToGray(bitmap);
    EXPECT_TRUE(std::ranges::all_of(bitmap, [&](std::uint8_t v) { return v == c.gray; }));
  }
}

// All 256 pure grays are tried, so a level darkened outside the list, or a listed level left
// alone, fails; the first and last bytes show the whole bitmap was converted.
TEST(ConvertToGray, DarkensExactlyTheFortyEightListedPureGrays) {
  for (int v = 0; v < 256; ++v) {
    SCOPED_TRACE("level " + std::to_string(v));
    RgbPixels bitmap =
        UniformRgb(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v));
    ConvertToGray(bitmap);
    EXPECT_EQ(bitmap[0], ExpectedGray(v));
    EXPECT_EQ(bitmap[bitmap.size() - 1], ExpectedGray(v));
  }
}

TEST(MakeGrayBitmap, StepOneKeepsEveryGrayLevel) {
  for (const int firstLevel : {0, 128}) {
    SCOPED_TRACE("rows from level " + std::to_string(firstLevel));
    RgbPixels bitmap = RisingGrayRows(firstLevel);
    const GrayPixels gray = MakeGrayBitmap(bitmap, 1);
    for (int r = 0; r < NumberOfPixels; ++r) {
      const int expected = ExpectedGray(firstLevel + r);
      EXPECT_EQ(gray[ElementIndex(r, 0)], expected) << "row " << r;
      EXPECT_EQ(gray[ElementIndex(r, 77)], expected) << "row " << r;
      // Index times three plus one is the green channel of the input, so the RGB bitmap itself
      // must now hold the converted level.
      EXPECT_EQ(bitmap[ElementIndex(r, 77) * 3 + 1], expected) << "row " << r;
    }
  }
}

// One white pixel at (40, 90) on a red field would convert to 255 among 76s; the median filter
// brings it back to 76 with the rest.
TEST(MakeGrayBitmap, ConvertsColourAndFiltersOutSinglePixels) {
  RgbPixels bitmap = UniformRgb(255, 0, 0);
  SetRgbGray(bitmap, 40, 90, 255);
  const GrayPixels gray = MakeGrayBitmap(bitmap, 1);
  EXPECT_TRUE(std::ranges::all_of(gray, [](std::uint8_t v) { return v == 76; }));
}

TEST(MakeGrayBitmap, LargerStepsMapEachLevelToTheNearestPaletteEntry) {
  // With step 16 the palette holds the multiples of 16 up to 240; a level halfway between two
  // of them takes the first. The levels are ones the gray conversion keeps.
  struct Case {
    std::uint8_t level, gray;
  };
  // Level 8 lies halfway between 0 and 16 and 232 halfway between 224 and 240, so each takes the
  // lower entry; 9 and 233 go up, and 255 stops at 240, the last multiple.
  const Case cases[] = {{0, 0}, {8, 0}, {9, 16}, {232, 224}, {233, 240}, {255, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    RgbPixels bitmap = UniformRgb(c.level, c.level, c.level);
    const GrayPixels gray = MakeGrayBitmap(bitmap, 16);
    EXPECT_TRUE(std::ranges::all_of(gray, [&](std::uint8_t v) { return v == c.gray; }));
  }
}

TEST(MakeGrayBitmap, EveryLevelTakesTheFirstNearestPaletteEntryAtAnyStep) {
  for (const int step : {3, 7, 100, 255}) {
    std::vector<int> palette;
    // Entry i is the largest multiple of step not above i, so the first index holding a value
    // equals that value: at step 100 the entries are 0, 100 and 200, and level 255 maps to 200.
    // min_element returns the first of equal distances, which is the tie rule expected. At step
    // 255, level 127 lies nearer 0 and level 128 nearer 255.
    for (int i = 0; i < 256; ++i) palette.push_back(step * (i / step));
    for (int level = 0; level < 256; ++level) {
      const int gray = ExpectedGray(level);
      const auto nearest = std::ranges::min_element(palette, {}, [&](int entry) { return std::abs(entry - gray); });
      const auto expected = static_cast<std::uint8_t>(nearest - palette.begin());
      RgbPixels bitmap = UniformRgb(static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level),
                                    static_cast<std::uint8_t>(level));
      const GrayPixels result = MakeGrayBitmap(bitmap, step);
      ASSERT_EQ(result[0], expected) << "step " << step << ", level " << level;
    }
  }
}

// Both zero and a negative step are refused with std::invalid_argument instead of producing a
// bitmap.
TEST(MakeGrayBitmap, RefusesAStepBelowOne) {
  RgbPixels bitmap = UniformRgb(1, 2, 3);
  EXPECT_THROW(MakeGrayBitmap(bitmap, 0), std::invalid_argument);
  EXPECT_THROW(MakeGrayBitmap(bitmap, -4), std::invalid_argument);
}

}  // namespace
}  // namespace tessimar
