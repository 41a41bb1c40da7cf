#include "matching/sliced_counts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tessimar {
namespace {

// Four words handled as one: the compiler maps it onto whatever vector registers the target has.
using Lanes = std::uint64_t __attribute__((vector_size(32)));
constexpr std::uint32_t WordsPerLanes = sizeof(Lanes) / sizeof(std::uint64_t);
constexpr std::uint32_t WordsPerLine = 64 / sizeof(std::uint64_t);
// How far ahead of the words being added each bitmap is fetched: the bitmaps are read side by
// side, dozens of streams at once, more than the processor's own prefetching follows.
constexpr std::uint32_t WordsAhead = 8 * WordsPerLine;

// Vectors wider than the target's registers go by reference: passed by value, their calling
// convention would depend on the target.
void Load(Lanes& lanes, const std::uint64_t* words) { std::memcpy(&lanes, words, sizeof lanes); }

void Store(std::uint64_t* words, const Lanes& lanes) { std::memcpy(words, &lanes, sizeof lanes); }

// A carry-save adder: a + b + c, bit by bit, as a sum bit and a carry bit of twice the weight.
void AddThree(Lanes& carry, Lanes& sum, const Lanes& a, const Lanes& b, const Lanes& c) {
  const Lanes half = a ^ b;
  carry = (a & b) | (half & c);
  sum = half ^ c;
}

// a + b + the lanes at words, as AddThree adds them.
void AddThreeAt(Lanes& carry, Lanes& sum, const Lanes& a, const std::uint64_t* b, const std::uint64_t* c) {
  Lanes loadedB, loadedC;
  Load(loadedB, b);
  Load(loadedC, c);
  AddThree(carry, sum, a, loadedB, loadedC);
}

// The count slices of 256 entries, kept in registers while every bitmap is added.
struct Counter {
  Lanes Ones{}, Twos{}, Fours{}, Eights{}, Sixteens{};

  // Eight bitmaps at a time through a tree of carry-save adders: about five operations a bitmap
  // instead of the thirteen of adding each one by itself.
  void AddEight(const std::uint64_t* const* bitmaps, std::uint32_t word) {
    Lanes twosA, twosB, foursA, foursB, eights;
    AddThreeAt(twosA, Ones, Ones, bitmaps[0] + word, bitmaps[1] + word);
    AddThreeAt(twosB, Ones, Ones, bitmaps[2] + word, bitmaps[3] + word);
    AddThree(foursA, Twos, Twos, twosA, twosB);
    AddThreeAt(twosA, Ones, Ones, bitmaps[4] + word, bitmaps[5] + word);
    AddThreeAt(twosB, Ones, Ones, bitmaps[6] + word, bitmaps[7] + word);
    AddThree(foursB, Twos, Twos, twosA, twosB);
    AddThree(eights, Fours, Fours, foursA, foursB);
    AddEights(eights);
  }

  void AddOne(const std::uint64_t* words) {
    Lanes bits;
    Load(bits, words);
    Lanes carry = Ones & bits;
    Ones ^= bits;
    bits = carry;
    carry = Twos & bits;
    Twos ^= bits;
    bits = carry;
    carry = Fours & bits;
    Fours ^= bits;
    AddEights(carry);
  }

  // Sixteens is sticky: once a count passes 15 its low bits wrap, but it is known to be 16 or more.
  void AddEights(const Lanes& eights) {
    Sixteens |= Eights & eights;
    Eights ^= eights;
  }
};

}  // namespace

SlicedCounts::SlicedCounts(std::uint32_t words) : words_(words) {
  if (words % WordsPerLanes != 0) throw std::invalid_argument("sliced counts are kept for whole groups of words");
  for (std::vector<std::uint64_t>& slice : slices_) slice.assign(words, 0);
}

// Built for three instruction sets, the best one the processor has chosen as the program loads:
// with AVX-512, a carry-save adder is two ternary-logic instructions instead of five, on registers
// as wide as Lanes.
[[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
void SlicedCounts::Sum(std::span<const std::uint64_t* const> bitmaps, std::uint32_t end) {
  const std::uint32_t words = std::min(words_, (end + 63) / 64);
  // Word by word through all the bitmaps, so that the counts never leave the registers.
  for (std::uint32_t word = 0; word < words; word += WordsPerLanes) {
    if (word % WordsPerLine == 0 && word + WordsAhead < words)
      for (const std::uint64_t* bitmap : bitmaps) __builtin_prefetch(bitmap + word + WordsAhead);
    Counter counter;
    std::size_t next = 0;
    for (; next + 8 <= bitmaps.size(); next += 8) counter.AddEight(bitmaps.data() + next, word);
    for (; next < bitmaps.size(); ++next) counter.AddOne(bitmaps[next] + word);
    Store(slices_[Ones].data() + word, counter.Ones);
    Store(slices_[Twos].data() + word, counter.Twos);
    Store(slices_[Fours].data() + word, counter.Fours);
    Store(slices_[Eights].data() + word, counter.Eights);
    Store(slices_[Sixteens].data() + word, counter.Sixteens);
  }
}

}  // namespace tessimar
