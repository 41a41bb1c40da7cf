// The comparisons of the matching pass: finds the earlier picture that picture k pairs with,
// through an exact index of the earlier pictures' probes and signatures.
//
// The index finds exactly what comparing k with every earlier picture finds. Copies: only equal
// probes and sizes reach the byte comparison, each file read a bounded number of times
// (copy_finder.h). Look-alikes: prefix filtering. Each earlier signature's
// tokens are ordered by a fixed global order (rarest first), and its first |T| - 125 + L are
// indexed. Two signatures that agree in 125 tokens or more share their first L agreeing tokens
// (in the global order) within both such prefixes, so a picture sharing fewer than L prefix
// tokens with k cannot match it. The candidates are compared in full, nearest first; the first
// match wins, as in the plain scan. A signature of fewer than 125 tokens can never match and is
// neither indexed nor queried. The newest earlier pictures are compared before the index is
// asked: a run of look-alikes finds its match among them, and would make nearly every earlier
// picture of the run a candidate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/picture_analysis.h"
#include "catalogue/catalogue.h"
#include "matching/compact_signature.h"
#include "matching/copy_finder.h"

namespace tessimar {

class PairFinder {
 public:
  // useIndex false compares with every earlier picture (the reference the index must equal).
  PairFinder(const Catalogue& catalogue, bool identicalOnly, bool useIndex = true);
  ~PairFinder();

  // Picture k's record is analysed (CCVStage Full, Height and Width written) and analysis is
  // its analysis. The nearest byte-identical file among the pictures added, else the nearest
  // look-alike. goOn runs after every block of a file read for a byte comparison; once it
  // answers false the search ends with nothing found. Throws std::invalid_argument, as Add does.
  std::optional<TPicturePair> FindMatch(std::int32_t k, const PictureAnalysis& analysis,
                                        const std::function<bool()>& goOn);
  // Makes analysed picture k an earlier picture for the pictures after it, keeping what the
  // comparisons need of analysis; k is above every picture added before. Throws
  // std::invalid_argument for lists that no analysis writes (PossibleSignature).
  void Add(std::int32_t k, const PictureAnalysis& analysis);

  // L above: how many tokens beyond the minimum the prefixes hold and how many of them a
  // candidate must share. Any value from 1 to 125 is exact; 16 was the fastest of 1 to 65 on
  // signatures with the statistics of photographs.
  static constexpr int PrefixExtra = 16;

 private:
  // How many comparisons ahead the signatures are fetched.
  static constexpr std::size_t PrefetchDistance = 4;
  // How many of the newest earlier pictures are compared before the index is asked.
  static constexpr std::size_t RecentFirst = 32;
  // Entries whose shared codes are counted at once: their counters fit the first-level cache.
  static constexpr std::uint32_t CountBlock = 16384;

  // What the comparisons read of one earlier picture, its signature as sorted codes in codes_.
  struct Earlier {
    std::uint64_t Probe = 0;  // ProbeDigest
    std::size_t CodesBegin = 0;
    double ShapeRatio = 0;
    FileIdentity Identity;
    std::int32_t Index = 0;
    std::uint16_t CodeCount = 0;
  };

  bool Comparable(const Earlier& earlier, double shapeRatio, const FileIdentity& identity) const;
  std::optional<TPicturePair> FindCopy(std::int32_t k, std::uint64_t probe, const std::function<bool()>& goOn);
  std::optional<TPicturePair> FindLookAlike(std::int32_t k, const PictureAnalysis& analysis);
  std::optional<TPicturePair> FindInIndex(std::int32_t k, std::size_t older, double shapeRatio,
                                          const FileIdentity& identity);
  void CountShared(std::uint32_t begin);
  void TakeCandidates(std::uint32_t begin, std::uint32_t end, std::vector<std::uint32_t>& candidates);
  std::optional<TPicturePair> Verify(std::uint32_t entry, std::int32_t k, double shapeRatio,
                                     const FileIdentity& identity) const;
  void Prefetch(std::uint32_t entry) const;

  const Catalogue& catalogue_;
  bool identicalOnly_;
  bool useIndex_;

  std::vector<Earlier> earlier_;      // in catalogue order
  std::vector<std::uint16_t> codes_;  // the codes of every earlier signature that can match
  CopyFinder copies_;
  // For each code, the entries whose indexed prefix holds it, ascending.
  std::vector<std::vector<std::uint32_t>> byCode_;
  // The part of each list of the current picture's prefix not yet counted.
  struct ListRange {
    const std::uint32_t* First;
    const std::uint32_t* Last;
  };
  std::vector<ListRange> lists_;
  // Per entry of the block being counted: prefix codes shared with the current picture.
  std::vector<std::uint8_t> shared_ = std::vector<std::uint8_t>(CountBlock + 8);
  std::unique_ptr<CodeBits> current_;
};

}  // namespace tessimar
