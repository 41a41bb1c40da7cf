/*
 * Runs MatchingPass over pictures written to a temporary folder and checks what it records. Match
 * walks the folder into the catalogue with ScanRun, allocates the pair list, and runs the pass
 * with the fixture's host, stop flag, cache and worker count. It then trims the pairs, and Pairs
 * and Outcome read back what was left. The tests cover exact copies pairing at 100, re-encoded and
 * converted pictures pairing by signature, the identical-only setting, hard links, small or
 * unreadable pictures, progress captions and stops at chosen pumps. They also check that workers,
 * even ones the system refuses, leave exactly what the pass without workers leaves.
 */
#include "matching/matching_pass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <thread>

#include "matching/match_texts.h"
#include "mixed_folder.h"
#include "picture_fixtures.h"
#include "refused_threads.h"
#include "scan/scan_run.h"
#include "scripted_host.h"
#include "temp_folder.h"

namespace tessimar {
namespace {

using testing::Image;

// A smooth picture with structure at several scales, as photographs have; shift moves
// its pattern a little.
Image Scene(int width, int height, int shift = 0) {
  // Red follows a sine across and a cosine down; green follows a Gaussian blob centred at (0.3,
  // 0.6) of the frame plus a fine diagonal wave; blue follows a gradient with a cosine ripple.
  // shift changes only the red sine's phase, by 0.01 per unit.
  return testing::MakeImage(width, height, 3, [=](int x, int y) {
    const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
    const double blob = std::exp(-((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6)) * 12);
    // Clamping before the cast keeps out-of-range values at 0 or 255 instead of wrapping.
    auto level = [](double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)); };
    return std::vector<std::uint8_t>{level(128 + 100 * std::sin(9.0 * u + shift * 0.01) * std::cos(5.0 * v)),
                                     level(60 + 180 * blob + 30 * std::sin(23.0 * (u + v))),
                                     level(200 * v * (1 - u) + 40 * std::cos(17.0 * u * v))};
  });
}

Image Uniform(int width, int height) {
  // Every pixel is the same red, so nothing varies across the picture; the uniform-picture test
  // expects such a picture to keep no signature.
  return testing::MakeImage(width, height, 3, [](int, int) { return std::vector<std::uint8_t>{200, 30, 30}; });
}

// A scripted host that also runs EachPump at every pump.
class WatchingHost : public testing::ScriptedHost {
 public:
  // The base pump runs first and EachPump after it, at every pump.
  void PumpMessages() override {
    ScriptedHost::PumpMessages();
    if (EachPump) EachPump();
  }
  // Left empty, the host behaves as the plain scripted host.
  std::function<void()> EachPump;
};

// What a pass leaves behind: its pairs, every caption it wrote, how far it got, and the
// analysis it recorded for each picture.
struct PassOutcome {
  // Each pair as first picture index, second picture index and similarity.
  std::vector<std::tuple<int, int, double>> Pairs;
  // Every text written to each caption, in order.
  std::map<Caption, std::vector<std::string>> Captions;
  std::int32_t LastPicIndex = 0;
  // Analysis stage, height and width of each catalogued picture.
  std::vector<std::tuple<TCCVStage, std::int32_t, std::int32_t>> Records;
  // Defaulted equality compares all four members, so a run with workers must match the run without
  // workers in every one.
  friend bool operator==(const PassOutcome&, const PassOutcome&) = default;
};

class MatchingPassTest : public ::testing::Test {
 protected:
  // Walks the folder (by default the whole temporary folder), then runs the pass with a host
  // of its own.
  void Match(const std::string& folder = {}) {
    // The walk gets its own host so its pumps and captions stay out of the host the tests script
    // and inspect.
    testing::ScriptedHost walkHost;
    ScanRun run(catalogue, settings, walkHost, TrashFolders(), ",");
    run.Walk({folder.empty() ? temp.Path() : folder});
    // The pair list is allocated before the pass fills it and trimmed after.
    catalogue.AllocatePairs();
    MatchingPass(catalogue, settings, host, stopped, cache, jobs).MatchPictures();
    catalogue.TrimPairs();
  }
  PassOutcome Outcome() const {
    // Records are appended for every entry of PicList, not only up to LastPicIndex.
    PassOutcome outcome{Pairs(), host.Captions, catalogue.LastPicIndex, {}};
    for (const TPicInfo& p : catalogue.PicList)
      outcome.Records.emplace_back(p.CCVStage, p.Height, p.Width);
    return outcome;
  }
  std::vector<std::tuple<int, int, double>> Pairs() const {
    std::vector<std::tuple<int, int, double>> pairs;
    // LastPairIndex is inclusive; at -1 the list is empty.
    for (std::int32_t i = 0; i <= catalogue.LastPairIndex; ++i) {
      const TPicturePair& p = catalogue.PicturePairs[i];
      pairs.emplace_back(p.PicIndex1, p.PicIndex2, p.Similarity);
    }
    return pairs;
  }
  std::string Progress(int done, int total) const {
    // For example Progress(2, 4) is the prefix followed by "2 / 4".
    return std::string(MatchProgressPrefix) + std::to_string(done) + " / " + std::to_string(total);
  }

  testing::TempFolder temp;
  Catalogue catalogue;
  TSettings settings;
  WatchingHost host;
  std::atomic<bool> stopped{false};
  // Null means the pass runs without a cache; jobs 0 is the pass without workers, which the worker
  // tests use as their reference.
  PictureCache* cache = nullptr;
  int jobs = 0;
};

// Files 1, 3 and 4 are the same bytes and 2 is a uniform picture. File 4 pairs with 3, its nearest
// earlier copy, not with 1, giving (0, 2) and (2, 3) at 100 in both modes. The uniform picture
// still reaches the Full stage. The files are rewritten with the same bytes on each turn of the
// loop.
TEST_F(MatchingPassTest, CopiesPairWithTheNearestEarlierCopyAt100) {
  const std::string scene = testing::JpegBytes(Scene(240, 160));
  for (const bool identicalOnly : {false, true}) {
    SCOPED_TRACE(identicalOnly);
    settings.SearchOnlyIdentical = identicalOnly;
    temp.Write("1.jpg", scene);
    temp.Write("2.jpg", testing::JpegBytes(Uniform(240, 160)));
    temp.Write("3.jpg", scene);
    temp.Write("4.jpg", scene);
    Match();
    EXPECT_EQ(Pairs(), (std::vector<std::tuple<int, int, double>>{{0, 2, 100.0}, {2, 3, 100.0}}));
    EXPECT_EQ(host.Captions[Caption::CurrentDuplicatesFound].back(), std::string(CurrentDuplicatesPrefix) + "2");
    EXPECT_EQ(catalogue.PicList[1].CCVStage, TCCVStage::Full);
    EXPECT_EQ(catalogue.PicList[0].Width, 240);
    EXPECT_EQ(catalogue.PicList[0].Height, 160);
  }
}

// a and c are the same bytes, and b is the same scene at lower quality. b pairs with a below 100,
// and c pairs with its exact twin a at 100 rather than with b, which stands nearer to it in the
// catalogue.
TEST_F(MatchingPassTest, AnExactCopyPairsWithItsTwinBeforeANearerLookAlike) {
  const std::string scene = testing::JpegBytes(Scene(300, 200), {.Quality = 95});
  temp.Write("a.jpg", scene);
  temp.Write("b.jpg", testing::JpegBytes(Scene(300, 200), {.Quality = 70}));
  temp.Write("c.jpg", scene);
  Match();
  const auto pairs = Pairs();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(std::get<0>(pairs[0]), 0);
  EXPECT_EQ(std::get<1>(pairs[0]), 1);
  EXPECT_LT(std::get<2>(pairs[0]), 100);
  EXPECT_EQ(pairs[1], std::make_tuple(0, 2, 100.0));
}

// Two JPEG qualities and a PNG at twice the size share no bytes, so every pair here comes from
// signatures and must exceed 80.
TEST_F(MatchingPassTest, ReencodedAndConvertedPicturesPairBySignature) {
  temp.Write("a.jpg", testing::JpegBytes(Scene(300, 200), {.Quality = 95}));
  temp.Write("b.jpg", testing::JpegBytes(Scene(300, 200), {.Quality = 70}));
  temp.Write("c.png", testing::PngBytes(Scene(600, 400)));
  Match();
  const auto pairs = Pairs();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(std::get<0>(pairs[0]), 0);
  EXPECT_EQ(std::get<1>(pairs[0]), 1);
  EXPECT_EQ(std::get<1>(pairs[1]), 2);
  for (const auto& pair : pairs) EXPECT_GT(std::get<2>(pair), 80);
}

// Phones save HEIC or AVIF, the web serves WebP: each must pair with the JPEG of the same
// photograph and with the others, as must a copy, and a HEIC whose rotation property turns it.
TEST_F(MatchingPassTest, PhoneAndWebTypesPairWithTheirJpegsEveryWay) {
  const Image scene = Scene(640, 480, 4);
  const std::map<std::string, std::string> files = {
      {"a.jpg", testing::JpegBytes(scene, {.Quality = 85})},
      {"b.heic", testing::HeifBytes(scene, {.Quality = 50})},
      {"c.avif", testing::HeifBytes(scene, {.Avif = true, .Quality = 60})},
      {"d.webp", testing::WebpBytes(scene, {.Quality = 75})},
  };
  using File = std::pair<std::string, std::string>;  // name and bytes
  // Each unordered pair of the four files plus each file with a byte copy of itself: six and four
  // cases.
  std::vector<std::pair<File, File>> cases;
  for (auto a = files.begin(); a != files.end(); ++a) {
    for (auto b = std::next(a); b != files.end(); ++b) cases.emplace_back(*a, *b);
    cases.emplace_back(*a, File{"copy of " + a->first, a->second});
  }
  // The scene turned a quarter turn clockwise: pixel (x, y) of the 480-by-640 result takes the
  // scene's row 479 - x, column y. The HEIC keeps the scene unturned and carries orientation 6,
  // and the pair is expected to match once that property is applied.
  const Image turned = testing::MakeImage(480, 640, 3, [&](int x, int y) {
    const std::uint8_t* p = scene.Samples.data() + (static_cast<std::size_t>(479 - x) * 640 + y) * 3;
    return std::vector<std::uint8_t>{p[0], p[1], p[2]};
  });
  cases.emplace_back(File{"turned.jpg", testing::JpegBytes(turned, {.Quality = 85})},
                     File{"rotated.heic", testing::HeifBytes(scene, {.Quality = 50, .Orientation = 6})});
  for (const auto& [first, second] : cases) {
    const std::string name = first.first + " and " + second.first;
    SCOPED_TRACE(name);
    temp.Write(name + "/" + first.first, first.second);
    temp.Write(name + "/" + second.first, second.second);
    // A fresh catalogue and a walk of the case's own subfolder leave exactly the two files, so one
    // pair is expected.
    catalogue = Catalogue();
    Match(temp / name);
    const auto pairs = Pairs();
    ASSERT_EQ(pairs.size(), 1u);
    // Byte copies must reach 100; different encodings of the same scene must reach 90.
    EXPECT_GE(std::get<2>(pairs[0]), first.second == second.second ? 100 : 90);
  }
}

// With only identical files sought, two encodings of one scene do not pair, every picture still
// reaches the Full stage, and analysing one again with these settings gives default-constructed
// wavelet coefficients.
TEST_F(MatchingPassTest, IdenticalOnlyComputesNoSignatureAndPairsNoLookAlikes) {
  settings.SearchOnlyIdentical = true;
  temp.Write("a.jpg", testing::JpegBytes(Scene(300, 200), {.Quality = 95}));
  temp.Write("b.jpg", testing::JpegBytes(Scene(300, 200), {.Quality = 70}));
  Match();
  EXPECT_TRUE(Pairs().empty());
  AnalysisWorkspace workspace;
  for (std::int32_t k = 0; k <= catalogue.LastPicIndex; ++k) {
    EXPECT_EQ(catalogue.PicList[k].CCVStage, TCCVStage::Full);
    const PictureAnalysis analysis = AnalysePicture(catalogue.FullPath(k), settings, nullptr, workspace);
    EXPECT_EQ(analysis.WaveletCoefsPos, TWaveletCoefs{});
    EXPECT_EQ(analysis.WaveletCoefsNeg, TWaveletCoefs{});
  }
}

TEST_F(MatchingPassTest, EqualProbesWithOtherBytesPairBySignature) {
  // Same size and quality: the first 256 bytes are the same JPEG tables.
  const std::string a = testing::JpegBytes(Scene(300, 200));
  // Shift 3 changes only the pixels, so the first 256 bytes match while the files differ; the
  // asserts make sure the probe alone cannot tell them apart.
  const std::string b = testing::JpegBytes(Scene(300, 200, 3));
  ASSERT_EQ(a.substr(0, 256), b.substr(0, 256));
  ASSERT_NE(a, b);
  temp.Write("a.jpg", a);
  temp.Write("b.jpg", b);
  temp.Write("c.jpg", testing::JpegBytes(Scene(300, 200, 3), {.Quality = 70}));
  for (const bool identicalOnly : {false, true}) {
    SCOPED_TRACE(identicalOnly);
    settings.SearchOnlyIdentical = identicalOnly;
    Match();
    // Equal first bytes alone make no pair: the full bytes are compared and differ.
    if (identicalOnly) {
      EXPECT_TRUE(Pairs().empty());
      continue;
    }
    // b pairs with a below 100 by signature, and c, b's scene at quality 70, pairs with b.
    const auto pairs = Pairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(std::get<0>(pairs[0]), 0);
    EXPECT_EQ(std::get<1>(pairs[0]), 1);
    EXPECT_LT(std::get<2>(pairs[0]), 100);
    EXPECT_EQ(std::get<0>(pairs[1]), 1);
    EXPECT_EQ(std::get<1>(pairs[1]), 2);
  }
}

// a.jpg and b.jpg are one file under two names, and c.jpg is a separate copy. Only (1, 2) is
// expected: the two names never pair, and c pairs with b, its nearest earlier copy.
TEST_F(MatchingPassTest, TwoNamesOfOneFileNeverPair) {
  const std::string scene = testing::JpegBytes(Scene(240, 160));
  temp.Write("a.jpg", scene);
  ASSERT_EQ(::link((temp / "a.jpg").c_str(), (temp / "b.jpg").c_str()), 0);
  temp.Write("c.jpg", scene);
  for (const bool identicalOnly : {false, true}) {
    SCOPED_TRACE(identicalOnly);
    settings.SearchOnlyIdentical = identicalOnly;
    // The walk catalogues a file once; a catalogue holding both names is made by hand.
    catalogue.Reset();
    catalogue.AllocateCatalogue();
    catalogue.RegisterFolder(temp.Path());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      struct stat st {};
      ASSERT_EQ(::stat((temp / name).c_str(), &st), 0);
      TPicInfo picture;
      picture.FileName = name;
      picture.Size = st.st_size;
      // Device and inode number, the same for both hard-linked names.
      picture.Identity = {st.st_dev, st.st_ino};
      catalogue.AppendPicture(picture);
    }
    catalogue.TrimCatalogue();
    catalogue.AllocatePairs();
    MatchingPass(catalogue, settings, host, stopped).MatchPictures();
    EXPECT_EQ(Pairs(), (std::vector<std::tuple<int, int, double>>{{1, 2, 100.0}}));
  }
}

TEST_F(MatchingPassTest, AUniformPictureKeepsNoSignatureAndPairsOnlyWithItsCopy) {
  temp.Write("a.png", testing::PngBytes(Uniform(100, 100)));
  temp.Write("b.jpg", testing::JpegBytes(Uniform(100, 100)));
  temp.Write("c.png", testing::PngBytes(Uniform(100, 100)));
  Match();  // JPEG files come first in the catalogue: b.jpg, a.png, c.png
  // Only the two PNGs are the same bytes; the uniform JPEG has other bytes and keeps no signature,
  // so it stays unpaired while still reaching the Full stage.
  EXPECT_EQ(Pairs(), (std::vector<std::tuple<int, int, double>>{{1, 2, 100.0}}));
  EXPECT_EQ(catalogue.PicList[0].CCVStage, TCCVStage::Full);
  AnalysisWorkspace workspace;
  const PictureAnalysis analysis = AnalysePicture(catalogue.FullPath(0), settings, nullptr, workspace);
  EXPECT_EQ(analysis.WaveletCoefsPos, TWaveletCoefs{});
  EXPECT_EQ(analysis.WaveletCoefsNeg, TWaveletCoefs{});
}

TEST_F(MatchingPassTest, PicturesFailingToLoadOrTooSmallArePassedOver) {
  settings.MinPicHeight = 0;
  settings.MinPicWidth = 0;
  const std::string thin = testing::PngBytes(Scene(50, 4));
  temp.Write("1.png", thin);
  temp.Write("2.png", "not a picture at all");
  temp.Write("3.png", thin);
  temp.Write("4.png", testing::PngBytes(Scene(40, 30)));
  Match();
  EXPECT_TRUE(Pairs().empty());
  EXPECT_EQ(catalogue.PicList[0].CCVStage, TCCVStage::None);
  EXPECT_EQ(catalogue.PicList[0].Height, 0);
  EXPECT_EQ(catalogue.PicList[1].CCVStage, TCCVStage::None);
  EXPECT_EQ(catalogue.PicList[3].CCVStage, TCCVStage::Full);
  EXPECT_EQ(host.Captions[Caption::FilesCount], (std::vector<std::string>{Progress(4, 4), Progress(4, 4)}));
}

// The floor is five pixels. A minimum height of 6, above the floor, refuses the 5-high picture. At
// -3 the 5-by-5 picture is analysed, while the one only 4 wide is still refused.
TEST_F(MatchingPassTest, TheSizeFloorIsFiveWhateverTheSettings) {
  settings.MinPicHeight = settings.MinPicWidth = 0;
  temp.Write("a.png", testing::PngBytes(Scene(5, 5)));
  temp.Write("b.png", testing::PngBytes(Scene(4, 5)));
  settings.MinPicHeight = 6;
  Match();
  EXPECT_EQ(catalogue.PicList[0].CCVStage, TCCVStage::None);
  settings.MinPicHeight = -3;
  Match();
  EXPECT_EQ(catalogue.PicList[0].CCVStage, TCCVStage::Full);
  EXPECT_EQ(catalogue.PicList[1].CCVStage, TCCVStage::None);
}

// An empty folder gives one count caption, 0 / 0; a single picture gives two, each 1 / 1, and has
// nothing to pair with.
TEST_F(MatchingPassTest, ProgressForNoneAndOnePicture) {
  Match();
  EXPECT_EQ(host.Captions[Caption::FilesCount], (std::vector<std::string>{Progress(0, 0)}));
  temp.Write("only.jpg", testing::JpegBytes(Scene(160, 120)));
  host = {};
  Match();
  EXPECT_EQ(host.Captions[Caption::FilesCount], (std::vector<std::string>{Progress(1, 1), Progress(1, 1)}));
  EXPECT_TRUE(Pairs().empty());
}

TEST_F(MatchingPassTest, AStopKeepsThePairsFoundSoFar) {
  const std::string scene = testing::JpegBytes(Scene(240, 160));
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"}) temp.Write(name, scene);
  // The pass pumps at each picture and after every block of a byte comparison; the
  // third picture's pump is the first after the second picture's comparison.
  const std::size_t blocks = (scene.size() + 1023) / 1024 + 1;
  host.AtPump(static_cast<int>(2 + blocks + 1), [&] { stopped = true; });
  Match();
  // The pair found before the stop stays; the pass ends with two pictures done and shows 2 / 4.
  EXPECT_EQ(Pairs(), (std::vector<std::tuple<int, int, double>>{{0, 1, 100.0}}));
  EXPECT_EQ(catalogue.LastPicIndex, 1);
  EXPECT_EQ(host.Captions[Caption::FilesCount].back(), Progress(2, 4));
}

TEST_F(MatchingPassTest, AStopDuringAByteComparisonEndsThePassThere) {
  // Copies of 16 MB: their comparison reads 16,385 blocks and is stopped at its third.
  const std::string big = testing::JpegBytes(Scene(240, 160)) + std::string(16 << 20, '\0');
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) temp.Write(name, big);
  // Pumps 1 and 2 belong to the first two pictures and pump 5 to the third block of their
  // comparison. Exactly five pumps in all show the pass ends at that block, with no pair and
  // progress 1 / 3.
  host.AtPump(2 + 3, [&] { stopped = true; });
  Match();
  EXPECT_EQ(host.Pumps, 2 + 3);
  EXPECT_TRUE(Pairs().empty());
  EXPECT_EQ(catalogue.LastPicIndex, 1);
  EXPECT_EQ(host.Captions[Caption::FilesCount].back(), Progress(1, 3));
}

TEST_F(MatchingPassTest, WorkersGiveThePairsCaptionsAndRecordsOfThePassWithout) {
  testing::WriteMixedFolder(temp, "mixed");
  settings.SearchTIFF = true;
  struct Mode {
    bool identicalOnly;
    std::int32_t minSize;
  };
  // Three modes, each run first without workers as the reference, then with 1, 2 and 4 workers;
  // pairs, captions, progress and records must all come out the same.
  for (const Mode mode : {Mode{false, 100}, Mode{true, 100}, Mode{false, 0}}) {
    SCOPED_TRACE(std::to_string(mode.identicalOnly) + " " + std::to_string(mode.minSize));
    settings.SearchOnlyIdentical = mode.identicalOnly;
    settings.MinPicWidth = settings.MinPicHeight = mode.minSize;
    jobs = 0;
    host = {};
    Match();
    const PassOutcome sequential = Outcome();
    EXPECT_GE(sequential.Pairs.size(), 5u);
    // LastPicIndex 38 means 39 pictures catalogued.
    EXPECT_EQ(sequential.LastPicIndex, 38);  // the empty file is not catalogued
    for (const int workers : {1, 2, 4}) {
      SCOPED_TRACE(workers);
      jobs = workers;
      host = {};
      Match();
      // Equality covers the whole outcome; the two EXPECT_EQs after it print the pairs and
      // captions when they differ.
      EXPECT_TRUE(Outcome() == sequential);
      EXPECT_EQ(Pairs(), sequential.Pairs);
      EXPECT_EQ(host.Captions, sequential.Captions);
    }
  }
}

TEST_F(MatchingPassTest, WorkersTheSystemRefusesLeaveThePassToItsOwnThreadAlike) {
  testing::WriteMixedFolder(temp, "mixed");
  settings.SearchTIFF = true;
  Match();
  const PassOutcome sequential = Outcome();
  EXPECT_GE(sequential.Pairs.size(), 5u);
  for (const int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    jobs = workers;
    host = {};
    // The refusal lives only through this Match call, so each run with refused workers must still
    // give the outcome of the pass without workers.
    const testing::RefusedThreads refused;
    Match();
    EXPECT_TRUE(Outcome() == sequential);
    EXPECT_EQ(host.Captions, sequential.Captions);
  }
}

// The stop is asked for at the first pump once picture k - 1 has begun, which is the pump
// at the start of picture k when no other pump comes between: it takes effect there.
TEST_F(MatchingPassTest, AStopBeforeAnyPictureLeavesWhatThePassWithoutWorkersLeaves) {
  testing::WriteMixedFolder(temp, "mixed");
  settings.SearchTIFF = true;
  Match();
  const std::int32_t count = catalogue.PicListCapacity;
  // k runs from 0 to 8, then in steps of four up to the catalogue's capacity; for each, the runs
  // with 0 and 2 workers stopped at the same point must match.
  for (std::int32_t k = 0; k <= count; k += k < 8 ? 1 : 4) {
    SCOPED_TRACE(k);
    std::optional<PassOutcome> sequential;
    for (const int workers : {0, 2}) {
      SCOPED_TRACE(workers);
      jobs = workers;
      host = {};
      stopped = false;
      host.EachPump = [&, k] {
        // For k 0 the stop comes at the first pump, before any picture; otherwise it comes once at
        // least two pumps have passed and picture k - 1 is the last begun.
        if (k == 0 || (host.Pumps >= 2 && catalogue.LastPicIndex == k - 1)) stopped = true;
      };
      Match();
      // Only for k inside the catalogue must the pass end right after picture k - 1; at 0 and at
      // the end this check does not apply.
      if (k > 0 && k < count) {
        EXPECT_EQ(catalogue.LastPicIndex, k - 1);
      }
      // The run without workers comes first and becomes the reference.
      if (!sequential) {
        sequential = Outcome();
      } else {
        EXPECT_TRUE(Outcome() == *sequential);
        EXPECT_EQ(Pairs(), sequential->Pairs);
        EXPECT_EQ(host.Captions, sequential->Captions);
      }
    }
  }
}

// Counts the lookups and stores the workers make.
class CountingCache : public PictureCache {
 public:
  // Every lookup misses, so each picture is analysed and stored, and each call is counted.
  std::optional<PictureAnalysis> Find(const std::string&, const FileStamp&, const AnalysisKey&) override {
    ++Calls;
    return std::nullopt;
  }
  void Store(const std::string&, const FileStamp&, const AnalysisKey&, const PictureAnalysis&) override { ++Calls; }
  void Prune(const std::string&, bool, const std::unordered_set<std::string>&) override {}
  void Flush() override {}
  // Atomic because worker threads call the cache concurrently.
  std::atomic<int> Calls{0};
};

TEST_F(MatchingPassTest, APassEndedByAStopOrAnErrorLeavesNoWorkerRunning) {
  const std::string scene = testing::JpegBytes(Scene(240, 160));
  for (int i = 0; i < 40; ++i) temp.Write(std::to_string(i) + ".jpg", scene);
  CountingCache counting;
  cache = &counting;
  jobs = 2;
  // Forty copies with two workers. An exception thrown at pump 4 leaves Match, and fewer calls
  // than 80, one lookup and one store per picture, show the workers did not finish the pictures.
  host.AtPump(4, [] { throw std::runtime_error("the window went away"); });
  EXPECT_THROW(Match(), std::runtime_error);
  const int afterError = counting.Calls;
  EXPECT_LT(afterError, 2 * 40);
  host = {};
  host.AtPump(3, [this] { stopped = true; });
  Match();
  const int afterStop = counting.Calls;
  // After a stop at pump 3 the count must not move in the next 200 ms, so no worker is still
  // looking up or storing.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(counting.Calls, afterStop);
  EXPECT_LT(afterStop - afterError, 2 * 40);
}

}  // namespace
}  // namespace tessimar
