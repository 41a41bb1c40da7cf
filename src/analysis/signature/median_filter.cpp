#include "analysis/signature/median_filter.h"

#include <algorithm>

namespace tessimar {
namespace {

// a and b in ascending order, without a branch.
void Order(int& a, int& b) {
  const int low = std::min(a, b);
  b = std::max(a, b);
  a = low;
}

// The fifth smallest of the nine values around (r, c) as they stand now. Its right neighbour
// was filtered just before, so the other eight are sorted first (the 19 comparisons of a
// sorting network, in registers), and that one value is only clamped between their fourth
// and fifth: the next window need not wait for a whole sort of this one.
std::uint8_t WindowMedian(const GrayPixels& bitmap, int r, int c) {
  const auto at = [&](int dr, int dc) -> int { return bitmap[ElementIndex(r + dr, c + dc)]; };
  int v0 = at(-1, -1), v1 = at(0, -1), v2 = at(1, -1), v3 = at(-1, 0), v4 = at(0, 0), v5 = at(1, 0),
      v6 = at(-1, 1), v7 = at(1, 1);
  Order(v0, v2), Order(v1, v3), Order(v4, v6), Order(v5, v7);
  Order(v0, v4), Order(v1, v5), Order(v2, v6), Order(v3, v7);
  Order(v0, v1), Order(v2, v3), Order(v4, v5), Order(v6, v7);
  Order(v2, v4), Order(v3, v5);
  Order(v1, v4), Order(v3, v6);
  Order(v1, v2), Order(v3, v4), Order(v5, v6);
  return static_cast<std::uint8_t>(std::clamp(at(0, 1), v3, v4));
}

}  // namespace

void MedianFilter(GrayPixels& bitmap) {
  // Order exact on purpose: in place, from the second-to-last row up and right to left, so each
  // window already sees the filtered row below and the filtered pixels to its right.
  for (int r = NumberOfPixels - 2; r >= 1; --r) {
    for (int c = NumberOfPixels - 2; c >= 1; --c) bitmap[ElementIndex(r, c)] = WindowMedian(bitmap, r, c);
  }
}

}  // namespace tessimar
