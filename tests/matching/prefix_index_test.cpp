#include "matching/prefix_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "matching/compact_signature.h"

namespace tessimar {
namespace {

using Codes = std::vector<std::uint16_t>;

// size distinct codes below universe, ascending.
Codes Draw(std::mt19937& random, int size, int universe) {
  std::set<std::uint16_t> codes;
  while (static_cast<int>(codes.size()) < size) codes.insert(static_cast<std::uint16_t>(random() % universe));
  return Codes(codes.begin(), codes.end());
}

Codes Prefix(const Codes& codes) {
  if (codes.size() < static_cast<std::size_t>(MatchCount)) return {};
  return Codes(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                  codes.size(), codes.size() - MatchCount + PrefixIndex::PrefixExtra)));
}

// The entries before older whose prefix shares PrefixExtra codes with the query's, newest first.
std::vector<std::uint32_t> Expected(const std::vector<Codes>& entries, const Codes& query, std::uint32_t older) {
  std::vector<std::uint32_t> expected;
  const Codes queried = Prefix(query);
  for (std::uint32_t entry = older; entry-- > 0;) {
    const Codes indexed = Prefix(entries[entry]);
    Codes shared;
    std::set_intersection(indexed.begin(), indexed.end(), queried.begin(), queried.end(), std::back_inserter(shared));
    if (shared.size() >= static_cast<std::size_t>(PrefixIndex::PrefixExtra)) expected.push_back(entry);
  }
  return expected;
}

// A search that takes every candidate.
PrefixIndex::Query Collect(const Codes& query, std::uint32_t older, std::vector<std::uint32_t>& found) {
  return {query, older, [&found](std::span<const std::uint32_t> candidates) {
            found.insert(found.end(), candidates.begin(), candidates.end());
            return false;
          }};
}

std::vector<std::uint32_t> Found(PrefixIndex& index, const Codes& query, std::uint32_t older) {
  std::vector<std::uint32_t> found;
  index.FindCandidates(std::array{Collect(query, older, found)});
  return found;
}

// More entries than one block of 16-bit offsets holds, their codes drawn so that about half of
// them share enough of a query's prefix: every code is frequent enough to be kept as a bitmap once
// the first block is full, and the entries after it are counted from lists.
TEST(PrefixIndexTest, FindsEveryEntrySharingEnoughPrefixCodesNewestFirst) {
  std::mt19937 random(41);
  std::vector<Codes> entries;
  PrefixIndex index;
  for (int entry = 0; entry < 70000; ++entry) {
    // Now and then a signature too short to be indexed, or a short one that is.
    const int size = entry % 97 == 0 ? 100 : entry % 89 == 0 ? 140 : 250;
    entries.push_back(Draw(random, size, 2000));
    index.Add(entries.back());
  }
  const std::uint32_t olders[] = {70000, 65536, 65537, 65535, 49152, 16385, 100, 1, 0};
  for (const std::uint32_t older : olders) {
    SCOPED_TRACE(older);
    const Codes query = Draw(random, 250, 2000);
    const std::vector<std::uint32_t> expected = Expected(entries, query, older);
    if (older > 1000) {
      EXPECT_GT(expected.size(), older / 10);
    }
    EXPECT_EQ(Found(index, query, older), expected);
  }
  EXPECT_TRUE(Found(index, Draw(random, 124, 2000), 70000).empty());
}

// Codes of two kinds, as photographs have: rare ones (kept as lists in a full block), and frequent
// ones (kept as bitmaps), a query's prefix holding both. About half of the entries share enough
// frequent codes to be candidates on those alone; one in ten also shares up to 20 of the query's
// rare codes, so that entries pass through the lists, the bitmaps, or only their sum.
TEST(PrefixIndexTest, AddsWhatListsAndBitmapsShareAcrossBlocks) {
  constexpr int Rare = 60;
  constexpr std::uint16_t FrequentFrom = 30000;
  std::mt19937 random(47);
  auto draw = [&](const Codes& rareOfQuery) {
    std::set<std::uint16_t> codes;
    if (!rareOfQuery.empty() && random() % 10 == 0) {
      for (std::uint32_t shared = random() % 21; shared-- > 0;) codes.insert(rareOfQuery[random() % Rare]);
    }
    while (codes.size() < Rare) codes.insert(static_cast<std::uint16_t>(random() % FrequentFrom));
    while (codes.size() < 250) codes.insert(static_cast<std::uint16_t>(FrequentFrom + random() % 1000));
    return Codes(codes.begin(), codes.end());
  };
  const Codes query = draw({});
  const Codes rareOfQuery(query.begin(), query.begin() + Rare);
  std::vector<Codes> entries;
  PrefixIndex index;
  for (int entry = 0; entry < 140000; ++entry) {
    entries.push_back(draw(rareOfQuery));
    index.Add(entries.back());
  }
  // Searches of one query for several olders, alone and all at once.
  const std::vector<std::uint32_t> olders{140000u, 131073u, 131072u, 131071u, 65537u, 65536u, 1000u};
  std::vector<std::vector<std::uint32_t>> together(olders.size());
  std::vector<PrefixIndex::Query> queries;
  for (std::size_t i = 0; i < olders.size(); ++i) queries.push_back(Collect(query, olders[i], together[i]));
  index.FindCandidates(queries);
  for (std::size_t i = 0; i < olders.size(); ++i) {
    SCOPED_TRACE(olders[i]);
    const std::vector<std::uint32_t> expected = Expected(entries, query, olders[i]);
    EXPECT_GT(expected.size(), olders[i] / 10);
    EXPECT_LT(expected.size(), olders[i] - olders[i] / 10);
    EXPECT_EQ(Found(index, query, olders[i]), expected);
    EXPECT_EQ(together[i], expected);
  }
}

// A code keeps the form it had in the last full block while the next block fills: here the codes
// common in one block are rare in the next and common again in the one after, so that their entries
// pass from bitmaps to lists and back when a block is sealed.
TEST(PrefixIndexTest, FindsEntriesOfCodesWhoseFrequencyChangesFromBlockToBlock) {
  constexpr std::uint32_t Block = 65536;
  std::mt19937 random(53);
  std::vector<Codes> entries;
  PrefixIndex index;
  for (std::uint32_t entry = 0; entry < 3 * Block + 10000; ++entry) {
    const bool common = (entry / Block) % 2 == 0 || random() % 100 == 0;
    Codes codes = Draw(random, 250, 2000);
    if (!common) std::transform(codes.begin(), codes.end(), codes.begin(), [](std::uint16_t c) { return static_cast<std::uint16_t>(c + 2000); });
    entries.push_back(codes);
    index.Add(entries.back());
  }
  for (const std::uint32_t older : {3 * Block + 10000, 3 * Block, 2 * Block + 5, Block + 20000}) {
    SCOPED_TRACE(older);
    const Codes query = Draw(random, 250, 2000);
    const std::vector<std::uint32_t> expected = Expected(entries, query, older);
    EXPECT_GT(expected.size(), older / 10);
    EXPECT_EQ(Found(index, query, older), expected);
  }
}

// A search ends once it is handed what it looks for; one run beside it goes on.
TEST(PrefixIndexTest, StopsOnceTakeAnswersTrue) {
  std::mt19937 random(43);
  PrefixIndex index;
  const Codes shared = Draw(random, 250, 2000);
  for (int entry = 0; entry < 70000; ++entry) index.Add(shared);
  int blocks = 0;
  std::vector<std::uint32_t> besides;
  const PrefixIndex::Query stopping{shared, 69000, [&](std::span<const std::uint32_t> candidates) {
                                      EXPECT_EQ(candidates.front(), 68999u);
                                      ++blocks;
                                      return true;
                                    }};
  index.FindCandidates(std::array{stopping, Collect(shared, 70000, besides)});
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(besides.size(), 70000u);
}

}  // namespace
}  // namespace tessimar
