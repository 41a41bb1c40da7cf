/*
 * Picks, 64 entries at a time, the entries whose byte count reaches 16 on its own or together with
 * the dense count, and appends their numbers from highest to lowest. Each slicing function turns
 * 64 count bytes into one word for each low bit and one word for counts of 16 or more. ScreenWith
 * walks these words from the top word down, ORs the saturated word with what dense reports, and
 * emits the set bits. BestScreen chooses the widest build at run time.
 */
#include "matching/candidate_screen.h"

#include <immintrin.h>

#include <array>
#include <bit>

namespace tessimar {
namespace {

// Bits 0 to 3 of 64 byte counts, a word each, and the counts of 16 or more.
struct ByteSlices {
  std::array<std::uint64_t, 4> Low{};
  std::uint64_t High = 0;
};

// High tests bits 4 to 7 and Low carries only bits 0 to 3, so this slicing holds only while
// saturation is 16.
static_assert(SlicedCounts::Saturation == 16);

// A byte's bit 7 - shift is the top bit of its byte once 16-bit lanes are shifted left by shift:
// bits from the lane's other byte never reach it.
inline ByteSlices SliceSse2(const std::uint8_t* counts) {
  ByteSlices slices;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + part * 16));
    // The 0xFFFF mask matters for the negated compare below, whose upper int bits are all ones.
    const auto at = [&](int mask) { return static_cast<std::uint64_t>(mask & 0xFFFF) << (part * 16); };
    slices.Low[0] |= at(_mm_movemask_epi8(_mm_slli_epi16(bytes, 7)));
    slices.Low[1] |= at(_mm_movemask_epi8(_mm_slli_epi16(bytes, 6)));
    slices.Low[2] |= at(_mm_movemask_epi8(_mm_slli_epi16(bytes, 5)));
    slices.Low[3] |= at(_mm_movemask_epi8(_mm_slli_epi16(bytes, 4)));
    // A byte that is zero after masking with 0xF0 is below 16, so the negated equality mask marks
    // every count of 16 or more.
    const __m128i high = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xF0)));
    slices.High |= at(~_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())));
  }
  return slices;
}

[[gnu::target("avx2")]] inline ByteSlices SliceAvx2(const std::uint8_t* counts) {
  ByteSlices slices;
  for (int part = 0; part < 2; ++part) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(counts + part * 32));
    const auto at = [&](int mask) {
      // Going through uint32 stops a set bit 31 from filling the upper half when the mask is
      // widened.
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(mask)) << (part * 32);
    };
    slices.Low[0] |= at(_mm256_movemask_epi8(_mm256_slli_epi16(bytes, 7)));
    slices.Low[1] |= at(_mm256_movemask_epi8(_mm256_slli_epi16(bytes, 6)));
    slices.Low[2] |= at(_mm256_movemask_epi8(_mm256_slli_epi16(bytes, 5)));
    slices.Low[3] |= at(_mm256_movemask_epi8(_mm256_slli_epi16(bytes, 4)));
    const __m256i high = _mm256_and_si256(bytes, _mm256_set1_epi8(static_cast<char>(0xF0)));
    slices.High |= at(~_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, _mm256_setzero_si256())));
  }
  return slices;
}

[[gnu::target("avx512bw")]] inline std::uint64_t BitsSet(__m512i bytes, int bits) {
  // A bit is set for each byte that shares a set bit with bits; with 0xF0 that means a count of 16
  // or more.
  return _mm512_test_epi8_mask(bytes, _mm512_set1_epi8(static_cast<char>(bits)));
}

[[gnu::target("avx512bw")]] inline ByteSlices SliceAvx512(const std::uint8_t* counts) {
  const __m512i bytes = _mm512_loadu_si512(counts);
  return {{BitsSet(bytes, 1), BitsSet(bytes, 2), BitsSet(bytes, 4), BitsSet(bytes, 8)}, BitsSet(bytes, 0xF0)};
}

template <ByteSlices (*Slice)(const std::uint8_t*)>
void ScreenWith(const std::uint8_t* counts, const SlicedCounts* dense, std::uint32_t base, std::uint32_t end,
                std::vector<std::uint32_t>& candidates) {
  // word-- > 0 reaches word 0 without unsigned wrap: end 100 gives words 1 then 0, and end 0 gives
  // none. Each step reads 64 bytes, so counts must cover the top word in full.
  for (std::uint32_t word = (end + 63) / 64; word-- > 0;) {
    const ByteSlices slices = Slice(counts + word * 64);
    std::uint64_t picked = slices.High | (dense != nullptr ? dense->ReachingWith(word, slices.Low) : 0);
    // Only the top word can run past end: with end 100 it keeps bits 0 to 35, which are entries 64
    // to 99. When end is a multiple of 64 the test fails, so a shift by zero never clears the
    // word.
    if (end < (word + 1) * 64) picked &= (std::uint64_t{1} << (end % 64)) - 1;
    while (picked != 0) {
      // picked is nonzero here, so bit is its highest set bit; clearing it each time yields the
      // descending order.
      const int bit = 63 - std::countl_zero(picked);
      picked ^= std::uint64_t{1} << bit;
      candidates.push_back(base + word * 64 + static_cast<std::uint32_t>(bit));
    }
  }
}

}  // namespace

// Flattened, so that each build has its own slicing inlined into the loop: a call for every 64
// entries would cost about what the slicing saves.

[[gnu::flatten]] void ScreenSse2(const std::uint8_t* counts, const SlicedCounts* dense, std::uint32_t base,
                                 std::uint32_t end, std::vector<std::uint32_t>& candidates) {
  ScreenWith<SliceSse2>(counts, dense, base, end, candidates);
}

[[gnu::target("avx2"), gnu::flatten]] void ScreenAvx2(const std::uint8_t* counts, const SlicedCounts* dense,
                                                      std::uint32_t base, std::uint32_t end,
                                                      std::vector<std::uint32_t>& candidates) {
  ScreenWith<SliceAvx2>(counts, dense, base, end, candidates);
}

[[gnu::target("avx512bw"), gnu::flatten]] void ScreenAvx512(const std::uint8_t* counts, const SlicedCounts* dense,
                                                            std::uint32_t base, std::uint32_t end,
                                                            std::vector<std::uint32_t>& candidates) {
  ScreenWith<SliceAvx512>(counts, dense, base, end, candidates);
}

Screen BestScreen() {
  if (__builtin_cpu_supports("avx512bw")) return ScreenAvx512;
  if (__builtin_cpu_supports("avx2")) return ScreenAvx2;
  return ScreenSse2;
}

}  // namespace tessimar
