#include "matching/prefix_index.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <numeric>

#include "matching/compact_signature.h"

namespace tessimar {
namespace {

// How many of codes are indexed and queried; none of a signature that can never match.
std::size_t PrefixLength(std::size_t codes) {
  if (codes < static_cast<std::size_t>(MatchCount)) return 0;
  return std::min(codes, codes - MatchCount + PrefixIndex::PrefixExtra);
}

// How many lists ahead of the one being counted the next start is fetched.
constexpr std::size_t ListsAhead = 6;

// How far ahead of the offsets being counted a list is fetched. A query reads a block's lists once,
// and they are far too many to stay cached; they are fetched without being kept in the outer
// caches, so that the bitmaps, which every query reads, stay there.
constexpr std::uintptr_t BytesAhead = 512;

// at plus bytes may lie past the end of at's array: a prefetch never faults.
void FetchOnce(const void* at, std::uintptr_t bytes) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(at) + bytes), 0, 0);
}

void SetBit(std::uint64_t* bitmap, std::uint16_t offset) { bitmap[offset / 64] |= std::uint64_t{1} << (offset % 64); }

}  // namespace

// A block that is full and grows no more: its lists end to end, and the lists of its dense codes as
// bitmaps instead.
struct PrefixIndex::FullBlock {
  // Per code, where its list begins in Offsets; one more for where the last one ends.
  std::vector<std::uint32_t> Starts;
  std::vector<std::uint16_t> Offsets;
  std::vector<std::uint16_t> DenseCodes;  // ascending
  std::vector<std::uint64_t> Bitmaps;     // one per dense code, in DenseCodes' order, BitmapStride apart
};

PrefixIndex::PrefixIndex() : open_(TokenCount), openBitmapOf_(TokenCount, NoBitmap) {}

PrefixIndex::~PrefixIndex() = default;

void PrefixIndex::Add(std::span<const std::uint16_t> codes) {
  const auto offset = static_cast<std::uint16_t>(entries_ % BlockSize);
  for (const std::uint16_t code : codes.first(PrefixLength(codes.size()))) {
    if (std::uint64_t* bitmap = OpenBitmap(code))
      SetBit(bitmap, offset);
    else
      open_[code].push_back(offset);
  }
  if (++entries_ % BlockSize == 0) Seal();
}

// The open block, now full, becomes a FullBlock; the memory of its lists is given back.
void PrefixIndex::Seal() {
  auto block = std::make_unique<FullBlock>();
  std::size_t sparse = 0;
  for (std::uint32_t code = 0; code < TokenCount; ++code) {
    const std::size_t held = Held(static_cast<std::uint16_t>(code));
    if (held >= DenseFrom)
      block->DenseCodes.push_back(static_cast<std::uint16_t>(code));
    else
      sparse += held;
  }
  block->Starts.reserve(TokenCount + 1);
  block->Offsets.reserve(sparse);
  block->Bitmaps.assign(block->DenseCodes.size() * BitmapStride, 0);
  std::uint64_t* bitmap = block->Bitmaps.data();
  auto dense = block->DenseCodes.begin();
  for (std::uint32_t code = 0; code < TokenCount; ++code) {
    block->Starts.push_back(static_cast<std::uint32_t>(block->Offsets.size()));
    if (dense != block->DenseCodes.end() && *dense == code) {
      KeepDense(*dense++, bitmap);
      bitmap += BitmapStride;
    } else {
      KeepSparse(static_cast<std::uint16_t>(code), block->Offsets);
    }
  }
  block->Starts.push_back(static_cast<std::uint32_t>(block->Offsets.size()));
  OpenNext(*block);
  full_.push_back(std::move(block));
}

std::uint64_t* PrefixIndex::OpenBitmap(std::uint16_t code) {
  const std::uint16_t number = openBitmapOf_[code];
  return number == NoBitmap ? nullptr : openBitmaps_.data() + std::size_t{number} * BitmapStride;
}

// How many entries of the open block hold code in their prefix.
std::size_t PrefixIndex::Held(std::uint16_t code) {
  const std::uint64_t* bitmap = OpenBitmap(code);
  if (bitmap == nullptr) return open_[code].size();
  return std::transform_reduce(bitmap, bitmap + BlockWords, std::size_t{0}, std::plus<>(),
                               [](std::uint64_t word) { return static_cast<std::size_t>(std::popcount(word)); });
}

// Code's entries of the open block, into bitmap.
void PrefixIndex::KeepDense(std::uint16_t code, std::uint64_t* bitmap) {
  if (const std::uint64_t* open = OpenBitmap(code)) {
    std::copy_n(open, BlockWords, bitmap);
    return;
  }
  for (const std::uint16_t offset : open_[code]) SetBit(bitmap, offset);
  open_[code] = {};
}

// Code's entries of the open block, ascending, onto the end of offsets.
void PrefixIndex::KeepSparse(std::uint16_t code, std::vector<std::uint16_t>& offsets) {
  if (const std::uint64_t* open = OpenBitmap(code)) {
    for (std::uint32_t word = 0; word < BlockWords; ++word) {
      for (std::uint64_t bits = open[word]; bits != 0; bits &= bits - 1)
        offsets.push_back(static_cast<std::uint16_t>(word * 64 + static_cast<std::uint32_t>(std::countr_zero(bits))));
    }
    return;
  }
  offsets.insert(offsets.end(), open_[code].begin(), open_[code].end());
  open_[code] = {};
}

// The next block opens with a bitmap, empty, for each code dense in the block just sealed.
void PrefixIndex::OpenNext(const FullBlock& sealed) {
  std::fill(openBitmapOf_.begin(), openBitmapOf_.end(), NoBitmap);
  for (std::size_t number = 0; number < sealed.DenseCodes.size(); ++number)
    openBitmapOf_[sealed.DenseCodes[number]] = static_cast<std::uint16_t>(number);
  openBitmaps_.assign(sealed.DenseCodes.size() * BitmapStride, 0);
}

void PrefixIndex::FindCandidates(std::span<const Query> queries) {
  // Per query: its entries, none once its search has ended.
  std::vector<std::uint32_t> older(queries.size());
  for (std::size_t query = 0; query < queries.size(); ++query)
    if (PrefixLength(queries[query].Codes.size()) > 0) older[query] = std::min(queries[query].Older, entries_);
  const std::uint32_t newest = older.empty() ? 0 : *std::ranges::max_element(older);
  for (std::uint32_t block = (newest + BlockSize - 1) / BlockSize; block-- > 0;) {
    for (std::size_t query = 0; query < queries.size(); ++query) {
      if (older[query] <= block * BlockSize) continue;
      const std::span<const std::uint16_t> codes = queries[query].Codes;
      const std::uint32_t end = std::min(older[query] - block * BlockSize, BlockSize);
      if (FindInBlock(codes.first(PrefixLength(codes.size())), block, end, queries[query].Found)) older[query] = 0;
    }
  }
}

// The block's entries below offset end that are candidates, handed to take: a match ends the search
// before the older blocks.
bool PrefixIndex::FindInBlock(std::span<const std::uint16_t> prefix, std::uint32_t block, std::uint32_t end,
                              const Take& take) {
  ranges_.clear();
  bitmaps_.clear();
  if (block < full_.size())
    GatherFull(*full_[block], prefix);
  else
    GatherOpen(prefix);
  CountShared();
  if (!bitmaps_.empty()) sharedDense_.Sum(bitmaps_, end);
  TakeCandidates(block * BlockSize, end);
  return !candidates_.empty() && take(candidates_);
}

// The lists and bitmaps of prefix's codes in a full block.
void PrefixIndex::GatherFull(const FullBlock& block, std::span<const std::uint16_t> prefix) {
  auto dense = block.DenseCodes.begin();
  for (const std::uint16_t code : prefix) {
    const std::uint32_t first = block.Starts[code];
    const std::uint32_t last = block.Starts[code + 1];
    if (first != last) {
      ranges_.push_back({block.Offsets.data() + first, block.Offsets.data() + last});
      continue;
    }
    // No list: the code is dense in this block, or no entry of it has the code.
    dense = std::lower_bound(dense, block.DenseCodes.end(), code);
    if (dense != block.DenseCodes.end() && *dense == code)
      bitmaps_.push_back(block.Bitmaps.data() + (dense - block.DenseCodes.begin()) * BitmapStride);
  }
}

void PrefixIndex::GatherOpen(std::span<const std::uint16_t> prefix) {
  for (const std::uint16_t code : prefix) {
    if (const std::uint64_t* bitmap = OpenBitmap(code)) {
      bitmaps_.push_back(bitmap);
      continue;
    }
    const std::vector<std::uint16_t>& list = open_[code];
    if (!list.empty()) ranges_.push_back({list.data(), list.data() + list.size()});
  }
}

// Counts, for each offset, how many of the lists hold it.
void PrefixIndex::CountShared() {
  // In locals: a count is a byte, and a byte written may alias anything a member points to.
  std::uint8_t* const counts = shared_.data();
  for (std::size_t list = 0; list < ranges_.size(); ++list) {
    // The lists lie apart in memory: fetching the start of one a few lists ahead hides the wait.
    if (list + ListsAhead < ranges_.size()) __builtin_prefetch(ranges_[list + ListsAhead].First);
    const std::uint16_t* offset = ranges_[list].First;
    const std::uint16_t* const last = ranges_[list].Last;
    for (; offset + 4 <= last; offset += 4) {
      // Once per cache line.
      if (reinterpret_cast<std::uintptr_t>(offset) % 64 < sizeof *offset * 4) FetchOnce(offset, BytesAhead);
      ++counts[offset[0]];
      ++counts[offset[1]];
      ++counts[offset[2]];
      ++counts[offset[3]];
    }
    for (; offset != last; ++offset) ++counts[*offset];
  }
}

// The entries of offsets below end, newest first, that share PrefixExtra codes or more through lists
// and bitmaps together; clears the counters, those from end on too.
void PrefixIndex::TakeCandidates(std::uint32_t base, std::uint32_t end) {
  static_assert(PrefixExtra == SlicedCounts::Saturation);
  candidates_.clear();
  screen_(shared_.data(), bitmaps_.empty() ? nullptr : &sharedDense_, base, end, candidates_);
  std::fill_n(shared_.begin(), BlockSize, std::uint8_t{0});
}

}  // namespace tessimar
