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
#include <memory>
#include <span>
#include <vector>

#include "matching/candidate_screen.h"
#include "matching/sliced_counts.h"

namespace tessimar {

class PrefixIndex {
 public:
  // L above: how many codes beyond the minimum the prefixes hold and how many of them a candidate
  // must share. Any value from 1 to 125 is exact; 16 was the fastest on signatures with the
  // statistics of photographs.
  static constexpr int PrefixExtra = 16;

  PrefixIndex();
  ~PrefixIndex();

  // Indexes the next entry, numbered from 0, by its codes, ascending.
  void Add(std::span<const std::uint16_t> codes);

  // One search: the entries before Older that share PrefixExtra prefix codes with Codes (ascending)
  // are handed to Found, a block at a time, newest first, until Found answers true.
  using Take = std::function<bool(std::span<const std::uint32_t> candidates)>;
  struct Query {
    std::span<const std::uint16_t> Codes;
    std::uint32_t Older = 0;
    Take Found;
  };
  // Runs each search as if alone, but a block is counted for all of them before the next one is
  // read, so that its lists and bitmaps come from memory once rather than once a search.
  void FindCandidates(std::span<const Query> queries);

 private:
  // Entries are indexed and counted in blocks of this many: a list holds an entry as its 16-bit
  // offset in its block.
  static constexpr std::uint32_t BlockSize = 65536;
  static constexpr std::uint32_t BlockWords = BlockSize / 64;
  // Bitmaps lie this many words apart: a whole number of cache lines more than a bitmap, since
  // bitmaps a power of two apart fall into the same cache sets and evict each other as they are
  // summed side by side.
  static constexpr std::uint32_t BitmapStride = BlockWords + 8;
  // In a full block, a code whose list holds this many offsets (3 % of the block) or more is kept
  // as a bitmap: at most twice the list's bytes, and counted 64 entries at a time. Photographs'
  // prefixes hold a third of their codes from such lists, which take two thirds of the counting.
  static constexpr std::uint32_t DenseFrom = BlockSize * 3 / 100;
  static constexpr std::uint16_t NoBitmap = 0xFFFF;

  struct FullBlock;

  // One list of the current picture's prefix codes, in the block being counted.
  struct ListRange {
    const std::uint16_t* First;
    const std::uint16_t* Last;
  };

  void Seal();
  std::uint64_t* OpenBitmap(std::uint16_t code);
  std::size_t Held(std::uint16_t code);
  void KeepDense(std::uint16_t code, std::uint64_t* bitmap);
  void KeepSparse(std::uint16_t code, std::vector<std::uint16_t>& offsets);
  void OpenNext(const FullBlock& sealed);
  bool FindInBlock(std::span<const std::uint16_t> prefix, std::uint32_t block, std::uint32_t end, const Take& take);
  void GatherFull(const FullBlock& block, std::span<const std::uint16_t> prefix);
  void GatherOpen(std::span<const std::uint16_t> prefix);
  void CountShared();
  void TakeCandidates(std::uint32_t base, std::uint32_t end);

  std::uint32_t entries_ = 0;
  std::vector<std::unique_ptr<FullBlock>> full_;
  // The block being filled: for each code, the offsets of the entries whose prefix holds it. A code
  // dense in the last full block is kept as a bitmap here already (codes keep their frequency from
  // one block to the next), so that counting a block still being filled costs what a full one does.
  std::vector<std::vector<std::uint16_t>> open_;
  std::vector<std::uint64_t> openBitmaps_;   // BitmapStride apart
  std::vector<std::uint16_t> openBitmapOf_;  // per code, its bitmap's number, or NoBitmap
  std::vector<ListRange> ranges_;
  std::vector<const std::uint64_t*> bitmaps_;
  // Per entry of the block being counted: prefix codes shared with the current picture through its
  // lists, and through its bitmaps.
  std::vector<std::uint8_t> shared_ = std::vector<std::uint8_t>(BlockSize);
  SlicedCounts sharedDense_{BlockWords};
  Screen screen_ = BestScreen();
  std::vector<std::uint32_t> candidates_;
};

}  // namespace tessimar
