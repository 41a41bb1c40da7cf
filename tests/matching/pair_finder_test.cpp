/*
 * Checks PairFinder against a literal reading of the matching rules, over random catalogues whose
 * files are written to a temporary folder. TokenSource draws signatures skewed toward coarse
 * positions, SetSignature writes them into an analysis's lists, and RandomScan plants the deciding
 * cases among random pictures. Each scan picture is queried from a finder before it is added, so a
 * finder only ever sees earlier indices. Further tests bound how often files are read, check that
 * a cut comparison leaves no outcome, and check that the compact codes and bits count exactly as
 * the lists against the coefficient array.
 */
#include "matching/pair_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "analysis/file_probe.h"
#include "analysis/signature/coefficients.h"
#include "analysis/signature/select_signature.h"
#include "matching/pair_compare.h"
#include "temp_folder.h"

namespace tessimar {
namespace {

using Tokens = std::vector<SignatureToken>;

// The matching rules read literally: every earlier picture, nearest first, a copy before a
// look-alike, the current picture's signs rebuilt from its lists.
std::optional<TPicturePair> LiteralFindMatch(const Catalogue& catalogue, const std::vector<PictureAnalysis>& analyses,
                                             std::int32_t k, bool identicalOnly, const std::function<bool()>& goOn) {
  const TPicInfo& picture = catalogue.PicList[k];
  const PictureAnalysis& analysis = analyses[k];
  // An earlier picture qualifies only when fully analysed, of a comparable shape, and not the same
  // file under another name, which equal Identity marks.
  auto comparable = [&](const TPicInfo& earlier) {
    return earlier.CCVStage == TCCVStage::Full && ShapesComparable(picture, earlier) &&
           earlier.Identity != picture.Identity;
  };
  // All earlier pictures are tried as copies before any as a look-alike, so a copy far back wins
  // over a look-alike right before k; the probe comparison spares reading files whose first bytes
  // differ.
  for (std::int32_t i = k - 1; i >= 0; --i)
    if (comparable(catalogue.PicList[i]) && analyses[i].PreBuffer == analysis.PreBuffer &&
        FilesEqual(catalogue.FullPath(k), catalogue.FullPath(i), goOn))
      return TPicturePair{i, k, 100};
  if (identicalOnly) return std::nullopt;
  auto coefficients = std::make_unique<CoefficientArray>();
  // Only the current picture is rebuilt into coefficients and signs; each earlier one is counted
  // straight from its lists.
  SignatureCoefficients(analysis.WaveletCoefsPos, analysis.WaveletCoefsNeg, *coefficients);
  const auto signs = std::make_unique<SignArray>(SignsOf(*coefficients));
  for (std::int32_t i = k - 1; i >= 0; --i) {
    if (!comparable(catalogue.PicList[i])) continue;
    // The nearest qualifying picture with a similarity is returned, not the best one; by the
    // compare tests a count of 124 scores 49.6 and gives none, while 125 scores 50 and gives 1.0.
    if (auto similarity = SimilarityOfScore(AgreementScore(AgreementCount(analyses[i], *signs, MatchCount))))
      return TPicturePair{i, k, *similarity};
  }
  return std::nullopt;
}

// Tokens drawn as photographs keep them: coarse positions far more often than fine ones.
class TokenSource {
 public:
  explicit TokenSource(unsigned seed) : random_(seed) {}

  SignatureToken Draw() {
    for (;;) {
      // Raising a uniform draw to the power 2.5 pulls it toward zero: a draw of 0.5 becomes about
      // 0.177, so half the rows fall in the first 18 percent; a draw below 1 keeps the row below
      // NumberOfPixels.
      const int row = static_cast<int>(NumberOfPixels * std::pow(unit_(random_), 2.5));
      const int column = static_cast<int>(NumberOfPixels * std::pow(unit_(random_), 2.5));
      // The slot at (0, 0) is never kept, so it is drawn again.
      if (row == 0 && column == 0) continue;
      // A token is its row-major position times two plus a sign bit; SetSignature puts bit 0 in
      // the positive list and bit 1 in the negative one.
      return static_cast<SignatureToken>((row * NumberOfPixels + column) * 2 + (random_() & 1));
    }
  }
  // size tokens of distinct positions, as an analysis keeps them, taking shared of them from base
  // and none other of base.
  Tokens Signature(int size, const Tokens& base = {}, int shared = 0) {
    // A shuffled copy makes the shared tokens a random choice of base; shared must not exceed
    // base.size(), and a size below shared still returns all shared tokens.
    Tokens from = base;
    std::shuffle(from.begin(), from.end(), random_);
    std::set<SignatureToken> chosen(from.begin(), from.begin() + shared);
    std::set<int> positions;
    for (const SignatureToken t : chosen) positions.insert(t / 2);
    // Excluding every base token keeps new draws from adding base tokens beyond the shared ones,
    // while positions stops two tokens, of either sign, at one position.
    const std::set<SignatureToken> excluded(base.begin(), base.end());
    while (static_cast<int>(chosen.size()) < size) {
      const SignatureToken t = Draw();
      if (!excluded.contains(t) && positions.insert(t / 2).second) chosen.insert(t);
    }
    // The set hands the tokens back in ascending order.
    return Tokens(chosen.begin(), chosen.end());
  }
  // n must be positive.
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

 private:
  std::mt19937 random_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

// Writes tokens into the lists as an analysis does: each list in row-major order.
void SetSignature(PictureAnalysis& picture, Tokens tokens) {
  // Slots past the written entries are left as zero points.
  picture.WaveletCoefsPos.fill({});
  picture.WaveletCoefsNeg.fill({});
  // With the sign as the lowest bit, sorting tokens sorts their positions, giving each list
  // row-major order.
  std::sort(tokens.begin(), tokens.end());
  std::size_t pos = 0, neg = 0;
  for (const SignatureToken t : tokens) {
    const TWaveletPoint p{(t / 2) / NumberOfPixels, (t / 2) % NumberOfPixels};
    // Tokens beyond a list's capacity are dropped.
    if (t % 2 == 0 && pos < picture.WaveletCoefsPos.size()) picture.WaveletCoefsPos[pos++] = p;
    if (t % 2 == 1 && neg < picture.WaveletCoefsNeg.size()) picture.WaveletCoefsNeg[neg++] = p;
  }
}

// Random catalogues of analysed pictures with the cases that decide a match planted in
// them: 124, 125 and 126 agreeing tokens, short signatures, copies, equal probes over other
// bytes, shapes at the 1.5 boundary, two names of one file, pictures never analysed.
struct RandomScan {
  // The folder is registered before pictures are appended so FullPath can resolve their names;
  // analyses gets one slot per picture, the unanalysed ones keeping a default analysis.
  RandomScan(unsigned seed, int count) : source(seed) {
    catalogue.Reset();
    catalogue.AllocateCatalogue();
    catalogue.RegisterFolder(folder.Path());
    for (int k = 0; k < count; ++k) {
      TPicInfo picture;
      picture.FileName = std::to_string(k) + ".jpg";
      catalogue.AppendPicture(picture);
    }
    catalogue.TrimCatalogue();
    analyses.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) Fill(k);
  }

  void Fill(int k) {
    static constexpr std::pair<int, int> Shapes[] = {{3000, 2000}, {2000, 2000}, {3001, 2000},
                                                     {2000, 3000}, {2400, 2000}, {1999, 3000}};
    TPicInfo& picture = catalogue.PicList[k];
    std::string bytes(300, '\0');
    for (char& b : bytes) b = static_cast<char>(source.Below(256));
    // Every picture gets a tokens entry so tokens[k] stays aligned with k; unanalysed ones keep it
    // empty, have no files entry and never join analysed, so they are never picked as an earlier
    // picture.
    tokens.emplace_back();
    // Returning here leaves CCVStage at its default, so every finder skips this picture.
    if (source.Below(12) == 0) {  // failed to load or too small
      folder.Write(picture.FileName, bytes);
      return;
    }
    picture.CCVStage = TCCVStage::Full;
    // The sizes sit on both sides of the 1.5 limit that the shape test fixes, so some copies and
    // look-alikes are not comparable.
    std::tie(picture.Width, picture.Height) = Shapes[source.Below(std::size(Shapes))];
    picture.Identity = {1, static_cast<ino_t>(k + 1)};
    // The earlier picture for a planted case is drawn from analysed pictures only.
    const int earlier = analysed.empty() ? -1 : analysed[source.Below(static_cast<int>(analysed.size()))];
    const int kind = earlier < 0 ? 0 : source.Below(10);
    // A copy takes over the earlier picture's tokens too; one in three also takes its Identity,
    // which must keep the two from pairing.
    if (kind == 1) {  // a copy of an earlier file, or a second name of it
      bytes = files[earlier];
      tokens.back() = tokens[earlier];
      if (source.Below(3) == 0) picture.Identity = catalogue.PicList[earlier].Identity;
    } else if (kind == 2) {  // the same first 256 bytes, other bytes after them
      std::copy_n(files[earlier].begin(), PreBufferSize, bytes.begin());
      tokens.back() = source.Signature(250);
    } else if (kind >= 3 && kind <= 6 && tokens[earlier].size() >= 250) {
      static constexpr int Shared[] = {124, 125, 126, 127, 150};
      tokens.back() = source.Signature(250, tokens[earlier], Shared[source.Below(std::size(Shared))]);
    } else {
      // Mostly full signatures, plus empty, short and near-threshold ones.
      static constexpr int Sizes[] = {250, 250, 250, 250, 250, 250, 0, 60, 124, 125, 126};
      tokens.back() = source.Signature(Sizes[source.Below(std::size(Sizes))]);
    }
    SetSignature(analyses[k], tokens.back());
    // The probe is the first PreBufferSize bytes; the file holds all 300.
    std::copy_n(bytes.begin(), PreBufferSize, analyses[k].PreBuffer.begin());
    folder.Write(picture.FileName, bytes);
    files[k] = bytes;
    analysed.push_back(k);
  }

  testing::TempFolder folder;
  Catalogue catalogue;
  std::vector<PictureAnalysis> analyses;  // by picture: what the finder is handed
  TokenSource source;
  std::vector<Tokens> tokens;
  // Bytes only of analysed pictures; analysed lists their indices in ascending order.
  std::map<int, std::string> files;
  std::vector<int> analysed;
};

std::string Describe(const std::optional<TPicturePair>& pair) {
  return pair ? std::to_string(pair->PicIndex1) + " at " + std::to_string(pair->Similarity) : "none";
}

TEST(PairFinderTest, TheIndexFindsWhatEveryComparisonFinds) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    for (const bool identicalOnly : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (identicalOnly ? ", identical only" : ""));
      RandomScan scan(seed, 500);
      // The batched finder hands its outcomes back through Ready and Finish rather than returning
      // them from each call.
      PairFinder plain(scan.catalogue, identicalOnly, false);
      PairFinder indexed(scan.catalogue, identicalOnly, true);
      PairFinder batched(scan.catalogue, identicalOnly, true, 0);
      std::vector<PairFinder::Outcome> expectedOutcomes, fromBatches;
      int pairs = 0, copies = 0, threshold = 0;
      for (std::int32_t k = 0; k < scan.catalogue.PicListCapacity; ++k) {
        if (scan.catalogue.PicList[k].CCVStage != TCCVStage::Full) continue;
        const auto goOn = [] { return true; };
        const PictureAnalysis& analysis = scan.analyses[k];
        const auto expected = LiteralFindMatch(scan.catalogue, scan.analyses, k, identicalOnly, goOn);
        const auto fromPlain = plain.FindMatch(k, analysis, goOn);
        // Querying before Add lets each finder see only the pictures before k.
        const auto fromIndex = indexed.FindMatch(k, analysis, goOn);
        plain.Add(k, analysis);
        indexed.Add(k, analysis);
        ASSERT_TRUE(batched.Submit(k, analysis, goOn));
        // Ready may give no outcome or several; together with Finish they must come in submission
        // order.
        std::ranges::copy(batched.Ready(), std::back_inserter(fromBatches));
        expectedOutcomes.push_back({k, expected});
        SCOPED_TRACE("picture " + std::to_string(k) + ": expected " + Describe(expected));
        for (const auto* found : {&fromPlain, &fromIndex}) {
          ASSERT_EQ(found->has_value(), expected.has_value()) << Describe(*found);
          if (!expected) continue;
          EXPECT_EQ((*found)->PicIndex1, expected->PicIndex1);
          EXPECT_EQ((*found)->PicIndex2, k);
          // Exact equality: all three finders must compute the same double as the literal rules.
          EXPECT_EQ((*found)->Similarity, expected->Similarity);
        }
        pairs += expected.has_value();
        copies += expected && expected->Similarity == 100;
        // A similarity of exactly 1 comes from 125 or 126 agreeing tokens, the edge of the
        // threshold.
        threshold += expected && expected->Similarity == 1;
      }
      // Finish gives back every outcome not yet handed over.
      std::ranges::copy(batched.Finish(), std::back_inserter(fromBatches));
      ASSERT_EQ(fromBatches.size(), expectedOutcomes.size());
      for (std::size_t i = 0; i < fromBatches.size(); ++i) {
        EXPECT_EQ(fromBatches[i].K, expectedOutcomes[i].K);
        EXPECT_EQ(Describe(fromBatches[i].Pair), Describe(expectedOutcomes[i].Pair)) << "picture " << fromBatches[i].K;
      }
      // These bounds make sure the seeds really planted copies, look-alikes and threshold cases,
      // so that agreement is not trivially reached.
      EXPECT_GT(copies, 10);
      if (!identicalOnly) {
        EXPECT_GT(pairs, copies + 30);
        EXPECT_GT(threshold, 10);
      }
    }
  }
}

// A count of agreeing tokens stands for the comparison of coefficient arrays only for lists an
// analysis writes; the finder refuses others rather than compare them wrongly.
TEST(PairFinderTest, ListsAnAnalysisCannotWriteAreRefused) {
  RandomScan scan(7, 40);
  // The first analysed picture with a full signature; the scan is expected to hold one.
  const std::int32_t first = *std::find_if(scan.analysed.begin(), scan.analysed.end(),
                                           [&](int k) { return scan.tokens[k].size() == 250; });
  const PictureAnalysis written = scan.analyses[first];
  // The last negative slot being unused is what makes filling every slot below add positions
  // beyond those written.
  ASSERT_EQ(written.WaveletCoefsNeg[SignatureSize - 1], TWaveletPoint{});
  struct Case {
    const char* Name;
    std::function<void(PictureAnalysis&)> Change;
  };
  const Case cases[] = {
      {"a position listed twice", [](PictureAnalysis& a) { a.WaveletCoefsPos[1] = a.WaveletCoefsPos[0]; }},
      {"a position of both signs", [](PictureAnalysis& a) { a.WaveletCoefsNeg[0] = a.WaveletCoefsPos[0]; }},
      {"a position outside the array", [](PictureAnalysis& a) { a.WaveletCoefsPos[0] = {NumberOfPixels, 0}; }},
      {"more than 250 in all",
       [](PictureAnalysis& a) {
         // Rows from 100 upward give distinct positions, one in each negative slot.
         for (int slot = 0; slot < SignatureSize; ++slot) a.WaveletCoefsNeg[slot] = {100 + slot / 128, slot % 128};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PictureAnalysis changed = written;
    c.Change(changed);
    PairFinder finder(scan.catalogue, false, true);
    // Both entry points must check the lists before using them.
    EXPECT_THROW(finder.FindMatch(first, changed, [] { return true; }), std::invalid_argument);
    EXPECT_THROW(finder.Add(first, changed), std::invalid_argument);
  }
  PairFinder finder(scan.catalogue, false, true);
  finder.Add(first + 1, scan.analyses[first + 1]);
  // Pictures must be added in ascending index order; adding an index below one already added is
  // refused.
  EXPECT_THROW(finder.Add(first, written), std::logic_error);
}

// Many files of one size and one probe, as a scanner's pages or a camera's frames are: a few
// contents recur among many unique ones, some differing only in their last byte.
TEST(PairFinderTest, FilesOfOneProbeAndSizeAreReadABoundedNumberOfTimesEach) {
  constexpr int Count = 400;
  constexpr std::size_t Size = 4096;
  testing::TempFolder folder;
  Catalogue catalogue;
  catalogue.Reset();
  catalogue.AllocateCatalogue();
  catalogue.RegisterFolder(folder.Path());
  std::mt19937 random(17);
  std::vector<std::string> contents;
  for (int k = 0; k < Count; ++k) {
    std::string bytes(Size, 'p');
    const int recurring = static_cast<int>(random() % 8);
    if (random() % 2 == 0) {
      bytes.back() = static_cast<char>(recurring);  // one of eight contents
    } else {
      // Up to three digits of k go just before the last byte, which stays 'p', so these contents
      // never equal a recurring one ending in 0 to 7.
      std::to_string(k).copy(bytes.data() + Size - 4, 3);  // a content of its own
    }
    TPicInfo picture;
    picture.FileName = std::to_string(k) + ".bmp";
    picture.Size = static_cast<std::int64_t>(Size);
    folder.Write(picture.FileName, bytes);
    catalogue.AppendPicture(picture);
    contents.push_back(bytes);
  }
  catalogue.TrimCatalogue();
  std::vector<PictureAnalysis> analyses(Count);
  for (int k = 0; k < Count; ++k) {
    TPicInfo& picture = catalogue.PicList[k];
    picture.CCVStage = TCCVStage::Full;
    picture.Width = picture.Height = 100;
    picture.Identity = {1, static_cast<ino_t>(k + 1)};
    // Every probe is all 'p', since contents differ only in their last bytes, so only reading
    // files can separate them.
    std::copy_n(contents[k].begin(), PreBufferSize, analyses[k].PreBuffer.begin());
  }

  PairFinder finder(catalogue, true);
  int blocks = 0;
  for (std::int32_t k = 0; k < Count; ++k) {
    SCOPED_TRACE(k);
    // Each goOn call is counted as one block read; it always answers true, so every comparison
    // completes.
    const auto found = finder.FindMatch(k, analyses[k], [&] { return ++blocks > 0; });
    finder.Add(k, analyses[k]);
    std::optional<std::int32_t> expected;
    // The expected match is the nearest earlier file with equal contents.
    for (std::int32_t i = k - 1; i >= 0 && !expected; --i)
      if (contents[i] == contents[k]) expected = i;
    ASSERT_EQ(found.has_value(), expected.has_value());
    if (expected) {
      EXPECT_EQ(found->PicIndex1, *expected);
    }
  }
  // Comparing each file with every earlier one would read some 400 * 400 / 2 * 4 blocks.
  EXPECT_LT(blocks, 10 * Count);
}

// A picture whose comparison is cut finds nothing; submitted, it is not kept either, and the
// pictures submitted before it keep their outcomes.
TEST(PairFinderTest, NoFileIsReadOnceGoOnAnswersFalse) {
  RandomScan scan(5, 200);
  PairFinder indexed(scan.catalogue, false, true);
  PairFinder batched(scan.catalogue, false, true, 0);
  std::vector<std::int32_t> kept, outcomes;
  int calls = 0, stopped = 0, cut = 0;
  for (std::int32_t k = 0; k < scan.catalogue.PicListCapacity; ++k) {
    if (scan.catalogue.PicList[k].CCVStage != TCCVStage::Full) continue;
    calls = 0;
    // goOn answers true on its first call and false on its second.
    const auto found = indexed.FindMatch(k, scan.analyses[k], [&] { return ++calls < 2; });
    indexed.Add(k, scan.analyses[k]);
    int batchedCalls = 0;
    const bool submitted = batched.Submit(k, scan.analyses[k], [&] { return ++batchedCalls < 2; });
    // Submit reports failure exactly when goOn was asked a second time, that is, when it said
    // false.
    EXPECT_EQ(submitted, batchedCalls < 2) << "picture " << k;
    if (submitted) kept.push_back(k);
    cut += !submitted;
    for (const PairFinder::Outcome& outcome : batched.Ready()) outcomes.push_back(outcome.K);
    // Pictures whose goOn was asked at most once ran to the end and are not checked further.
    if (calls < 2) continue;
    ++stopped;
    // After goOn says false no further call is made, and nothing is found.
    EXPECT_EQ(calls, 2) << "picture " << k;
    EXPECT_FALSE(found.has_value()) << "picture " << k;
  }
  EXPECT_GT(stopped, 5);
  for (const PairFinder::Outcome& outcome : batched.Finish()) outcomes.push_back(outcome.K);
  EXPECT_GT(cut, 5);
  // Cut pictures leave no outcome, and the rest keep submission order.
  EXPECT_EQ(outcomes, kept);
}

TEST(CompactSignatureTest, CountsAsTheListsAgainstTheCoefficientArray) {
  TokenSource source(5);
  std::vector<Tokens> signatures;
  for (int i = 0; i < 60; ++i) signatures.push_back(source.Signature(250));
  // Each of these shares between 110 and 139 tokens with one of the first sixty.
  for (int i = 0; i < 60; ++i) signatures.push_back(source.Signature(250, signatures[i], 110 + source.Below(30)));
  for (const int size : {0, 1, 124, 125, 126}) signatures.push_back(source.Signature(size));
  auto coefficients = std::make_unique<CoefficientArray>();
  auto signs = std::make_unique<SignArray>();
  auto bits = std::make_unique<CodeBits>();
  PictureAnalysis current, earlier;
  // Every seventh signature serves as the current picture against all the others.
  for (std::size_t c = 0; c < signatures.size(); c += 7) {
    SetSignature(current, signatures[c]);
    SignatureCoefficients(current.WaveletCoefsPos, current.WaveletCoefsNeg, *coefficients);
    *signs = SignsOf(*coefficients);
    // The compact form of the current picture; the earlier side is its sorted codes.
    bits->Assign(current);
    for (const Tokens& tokens : signatures) {
      SetSignature(earlier, tokens);
      std::vector<std::uint16_t> codes;
      for (const SignatureToken t : tokens) codes.push_back(TokenCode(t));
      std::sort(codes.begin(), codes.end());
      const int literal = AgreementCount(earlier, *signs);
      ASSERT_EQ(CompactAgreementCount(codes, *bits), literal);
      for (const int needed : {124, 125, 126}) {
        SCOPED_TRACE(needed);
        const int early = CompactAgreementCount(codes, *bits, needed);
        // A count given a need may stop short of the true count; only whether the need is reached,
        // and the exact count when it is, must match.
        EXPECT_EQ(early >= needed, literal >= needed);
        if (literal >= needed) {
          EXPECT_EQ(early, literal);
        }
      }
    }
  }
}

TEST(CompactSignatureTest, TheCodesAreAPermutationOfTheTokens) {
  std::vector<bool> seen(TokenCount);
  // TokenCount inputs marking all TokenCount slots means no two tokens share a code.
  for (int t = 0; t < TokenCount; ++t) seen[TokenCode(static_cast<SignatureToken>(t))] = true;
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
  // Coarse differences are kept by most photographs and come after fine detail.
  EXPECT_GT(TokenCode(2 * 1), TokenCode(2 * (100 * NumberOfPixels + 100)));
}

// The compact forms stand for the coefficient array because, after truncation, it is nonzero
// exactly at the positions its lists keep.
TEST(CompactSignatureTest, TheListsHoldEveryKeptCoefficient) {
  std::mt19937 random(3);
  auto gray = std::make_unique<GrayPixels>();
  auto coefficients = std::make_unique<CoefficientArray>();
  auto rebuilt = std::make_unique<CoefficientArray>();
  // Two and five levels give images with many repeated pixel values, besides 256-level noise.
  for (const int levels : {2, 5, 256}) {
    SCOPED_TRACE(levels);
    for (auto& pixel : *gray) pixel = static_cast<std::uint8_t>(random() % levels);
    ComputeCoefficients(*gray, *coefficients, 100);
    PictureAnalysis picture;
    SelectSignature(*coefficients, picture.WaveletCoefsPos, picture.WaveletCoefsNeg);
    SignatureCoefficients(picture.WaveletCoefsPos, picture.WaveletCoefsNeg, *rebuilt);
    // Rebuilding from the lists must give back the coefficient array exactly as it stands after
    // selection.
    EXPECT_EQ(*rebuilt, *coefficients);
  }
}

}  // namespace
}  // namespace tessimar
