// tessimar-scan with worker threads writes, byte for byte, the CSV of the scan without them.
#include <gtest/gtest.h>

#include "mixed_folder.h"
#include "run_tool.h"
#include "temp_folder.h"

namespace tessimar {
namespace {

using testing::Lines;
using testing::RunTool;
using testing::With;
using Result = testing::ToolResult;

// The summary line less its time, which differs from run to run.
std::string Summary(const std::string& err) {
  // Cuts at " pairs, ", the text following the pair count, so "9 files scanned, 3 pairs, 1.23 s"
  // keeps "9 files scanned, 3" and drops the time and whatever follows; text without that marker
  // is compared whole.
  const std::size_t pairs = err.find(" pairs, ");
  return pairs == std::string::npos ? err : err.substr(0, pairs);
}

// Every test reads one folder of mixed pictures, written once for the suite, and writes into its
// own fresh output folder.
class ScanJobsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    photos_ = new testing::TempFolder;
    folder_ = testing::WriteMixedFolder(*photos_, "photos");
  }
  static void TearDownTestSuite() {
    delete photos_;
    photos_ = nullptr;
  }

  // A static pointer, so the folder outlives each test and is made and removed by the suite hooks.
  static testing::TempFolder* photos_;
  static std::string folder_;
  testing::TempFolder out;
};

testing::TempFolder* ScanJobsTest::photos_ = nullptr;
std::string ScanJobsTest::folder_;

TEST_F(ScanJobsTest, EveryNumberOfWorkersWritesTheCsvOfTheSequentialScan) {
  // With --no-cache each run analyses every picture itself, so no run reuses what an earlier one
  // stored.
  const std::vector<std::string> types = {"--types", "bmp,jpg,gif,png,tif", "--no-cache"};
  // The default, byte-identical pairs only, no size minimum at all, and a width minimum that
  // passes over narrower pictures.
  const std::vector<std::vector<std::string>> modes = {
      {}, {"--identical-only"}, {"--min-width", "0", "--min-height", "0"}, {"--min-width", "250"}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(::testing::PrintToString(mode));
    const std::vector<std::string> arguments = With(types, mode);
    // Zero jobs, analysis on the scan's own thread, gives the reference CSV that each worker count
    // must match.
    const Result sequential = RunTool(With(arguments, {"--jobs", "0", folder_}), out);
    ASSERT_EQ(sequential.status, 0) << sequential.err;
    EXPECT_GE(Lines(sequential.out), 7) << sequential.out;  // the header and at least three pairs
    // Only the default mode is checked for both an exact pair, at 100, and a look-alike below it.
    if (mode.empty()) {
      EXPECT_NE(sequential.out.find(";100;"), std::string::npos);
      // Look-alikes too, below 100.
      EXPECT_NE(sequential.out.find("a q60.jpg;"), std::string::npos) << sequential.out;
    }
    // One worker counts too: any number of threads must give the same bytes, so the pair order
    // cannot depend on which worker finishes first.
    for (const char* jobs : {"1", "2", "4"}) {
      SCOPED_TRACE(jobs);
      const Result parallel = RunTool(With(arguments, {"--jobs", jobs, folder_}), out);
      EXPECT_EQ(parallel.status, 0);
      EXPECT_EQ(parallel.out, sequential.out);
      // Standard error is compared only up to the pair count, since the time differs from run to
      // run.
      EXPECT_EQ(Summary(parallel.err), Summary(sequential.err));
    }
  }
}

TEST_F(ScanJobsTest, WorkersSharingTheCacheWriteTheSameCsv) {
  // The cache file sits in the test's own output folder, so the first run finds it empty.
  const std::vector<std::string> arguments = {"--types", "bmp,jpg,gif,png,tif", "--cache", out / "pictures.sqlite"};
  const Result sequential = RunTool({"--no-cache", "--types", "bmp,jpg,gif,png,tif", "--jobs", "0", folder_}, out);
  ASSERT_EQ(sequential.status, 0);
  // The file is kept between runs: the four-worker run fills it, and the runs after it read a warm
  // cache.
  for (const char* jobs : {"4", "2", "0", "1"}) {  // a cold cache, then warm ones
    SCOPED_TRACE(jobs);
    const Result cached = RunTool(With(arguments, {"--jobs", jobs, folder_}), out);
    EXPECT_EQ(cached.status, 0) << cached.err;
    EXPECT_EQ(cached.out, sequential.out);
    // The cold first run is not checked for hits; each warm run must report the same fixed count
    // of pictures taken from the cache.
    if (std::string(jobs) != "4") {
      EXPECT_NE(cached.err.find(", 39 from the cache"), std::string::npos) << cached.err;
    }
  }
}

TEST_F(ScanJobsTest, TheProfileTellsWhereTheTimeWentAndChangesNoPair) {
  const std::vector<std::string> arguments = {"--types", "bmp,jpg,gif,png,tif", "--no-cache", "--jobs", "2"};
  const Result plain = RunTool(With(arguments, {folder_}), out);
  const Result profiled = RunTool(With(arguments, {"--profile", folder_}), out);
  ASSERT_EQ(profiled.status, 0) << profiled.err;
  EXPECT_EQ(profiled.out, plain.out);
  // Without --profile the report's heading must be absent, so only --profile adds it.
  EXPECT_EQ(plain.err.find("where the time went"), std::string::npos);
  // The report's heading, the stages this folder's pictures make take time, and the closing
  // wall-time line.
  for (const char* stage : {"where the time went", "walk", "decoding: JPEG", "decoding: PNG", "decoding: GIF",
                            "signatures", "byte comparisons", "matching thread waiting for workers", "CSV",
                            "wall time"}) {
    EXPECT_NE(profiled.err.find(stage), std::string::npos) << stage << " in " << profiled.err;
  }
}

TEST_F(ScanJobsTest, ABadNumberOfJobsEndsWithOneLineAndStatusTwo) {
  // Negative, not a number, empty, trailing letters, a fraction, an explicit plus sign, above the
  // limit, and too large to read at all.
  for (const char* jobs : {"-1", "x", "", "2x", "1.5", "+2", "1025", "99999999999"}) {
    SCOPED_TRACE(jobs);
    const Result result = RunTool({"--jobs", jobs, folder_}, out);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(Lines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("--jobs"), std::string::npos) << result.err;
  }
  // --jobs as the last argument has no value to read, which is refused like a bad one.
  const Result missing = RunTool({folder_, "--jobs"}, out);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(Lines(missing.err), 1) << missing.err;
}

}  // namespace
}  // namespace tessimar
