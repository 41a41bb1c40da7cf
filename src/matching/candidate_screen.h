// The last step of counting a block for the candidate index: picking the entries whose shared
// prefix codes, counted in bytes through lists and in bit slices through bitmaps, add up to the
// threshold. The byte counts are cut into bit slices too, 64 entries at a time, and the two added
// slice by slice, so that every entry picked is a candidate and no entry is read alone.
#pragma once

#include <cstdint>
#include <vector>

#include "matching/sliced_counts.h"

namespace tessimar {

// Appends base + e to candidates for each entry e below end, highest first, whose count in counts
// (bytes, one per entry) plus, unless dense is null, its count there reaches
// SlicedCounts::Saturation.
using Screen = void (*)(const std::uint8_t* counts, const SlicedCounts* dense, std::uint32_t base, std::uint32_t end,
                        std::vector<std::uint32_t>& candidates);

// One screening built for three instruction sets: each runs only on processors that have its own.
void ScreenSse2(const std::uint8_t* counts, const SlicedCounts* dense, std::uint32_t base, std::uint32_t end,
                std::vector<std::uint32_t>& candidates);
void ScreenAvx2(const std::uint8_t* counts, const SlicedCounts* dense, std::uint32_t base, std::uint32_t end,
                std::vector<std::uint32_t>& candidates);
void ScreenAvx512(const std::uint8_t* counts, const SlicedCounts* dense, std::uint32_t base, std::uint32_t end,
                  std::vector<std::uint32_t>& candidates);

// The fastest of them this processor runs.
Screen BestScreen();

}  // namespace tessimar
