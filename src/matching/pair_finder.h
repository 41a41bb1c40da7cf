// The comparisons of the matching pass: finds the earlier picture that picture k pairs with,
// through an exact index of the earlier pictures' probes and signatures.
//
// The index finds exactly what comparing k with every earlier picture finds. Copies: only equal
// probes and sizes reach the byte comparison, each file read a bounded number of times
// (copy_finder.h). Look-alikes: prefix filtering (prefix_index.h); the candidates are compared in
// full, nearest first, and the first match wins, as in the plain scan. The newest earlier pictures
// are compared before the index is asked: a run of look-alikes finds its match among them, and
// would make nearly every earlier picture of the run a candidate.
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
#include "matching/prefix_index.h"

namespace tessimar {

class PairFinder {
 public:
  // useIndex false compares with every earlier picture (the reference the index must equal).
  // Submitted searches wait for one another once batchFrom pictures are added.
  PairFinder(const Catalogue& catalogue, bool identicalOnly, bool useIndex = true,
             std::size_t batchFrom = BatchFrom);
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

  // What FindMatch found for picture K.
  struct Outcome {
    std::int32_t K = 0;
    std::optional<TPicturePair> Pair;
  };
  // FindMatch and then Add, with the same pairs, but the look-alike searches through the index of
  // up to BatchSize pictures run together (PrefixIndex::FindCandidates), so that their outcomes
  // come later. False, with nothing kept of k, once goOn answered false. Throws as FindMatch does.
  bool Submit(std::int32_t k, const PictureAnalysis& analysis, const std::function<bool()>& goOn);
  // The outcomes of the pictures submitted and not handed out yet, in their order: all of them
  // once BatchSize wait, none before; each at once while fewer than batchFrom pictures are added.
  std::vector<Outcome> Ready();
  // The outcomes of every picture submitted and not handed out yet, in their order.
  std::vector<Outcome> Finish();

 private:
  // How many comparisons ahead the signatures are fetched.
  static constexpr std::size_t PrefetchDistance = 4;
  // How many of the newest earlier pictures are compared before the index is asked.
  static constexpr std::size_t RecentFirst = 64;
  // How many submitted pictures wait for their look-alike searches. No more than RecentFirst: the
  // index is never asked for a picture submitted with the one searching.
  static constexpr std::size_t BatchSize = RecentFirst;
  // Below one block the index stays in the cache, where waiting gains nothing and would only hold
  // back the pairs a user watches appear.
  static constexpr std::size_t BatchFrom = 65536;
  // Codes are kept in chunks of this many, which never move: one growing array would be copied
  // whole, and held twice meanwhile, each time it grew.
  static constexpr std::size_t CodeChunk = std::size_t{1} << 20;

  // What the comparisons read of one earlier picture.
  struct Earlier {
    std::uint64_t Probe = 0;                 // ProbeDigest
    const std::uint16_t* Codes = nullptr;    // its signature's codes, ascending
    double ShapeRatio = 0;
    FileIdentity Identity;
    std::int32_t Index = 0;
    std::uint16_t CodeCount = 0;  // 0 for a signature that can never match
  };

  // One picture's search for a look-alike.
  struct Search {
    std::int32_t K = 0;
    double ShapeRatio = 0;
    FileIdentity Identity{};
    const CodeBits* Bits = nullptr;
    std::uint32_t Older = 0;  // the index is asked for the entries before this one; none for 0
    std::optional<TPicturePair> Found{};
  };

  void CheckNext(std::int32_t k, const PictureAnalysis& analysis) const;
  const std::uint16_t* KeepCodes(const std::vector<std::uint16_t>& codes);
  bool Comparable(const Earlier& earlier, double shapeRatio, const FileIdentity& identity) const;
  std::optional<TPicturePair> FindCopy(std::int32_t k, std::uint64_t probe, const std::function<bool()>& goOn);
  Search CompareRecent(std::int32_t k, const CodeBits& bits) const;
  PrefixIndex::Query IndexQuery(Search& search) const;
  std::optional<TPicturePair> Verify(std::uint32_t entry, const Search& search) const;
  void Prefetch(std::uint32_t entry) const;

  const Catalogue& catalogue_;
  bool identicalOnly_;
  bool useIndex_;
  std::size_t batchFrom_;

  std::vector<Earlier> earlier_;  // in catalogue order
  std::vector<std::unique_ptr<std::uint16_t[]>> codeChunks_;
  std::size_t chunkUsed_ = CodeChunk;
  CopyFinder copies_;
  PrefixIndex index_;
  std::unique_ptr<CodeBits> current_;
  std::vector<Search> submitted_;
  std::vector<std::unique_ptr<CodeBits>> submittedBits_;  // submitted_[i]'s in submittedBits_[i]
};

}  // namespace tessimar
