// Files that change between the walk and their analysis: the scan goes on, keeps the
// files the walk found, pairs only what it could read, and writes nothing beside them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/analyse_picture.h"
#include "decode/file_reading.h"
#include "decode/picture_error.h"
#include "decode/picture_loader.h"
#include "file_state.h"
#include "picture_fixtures.h"
#include "scan/scan_run.h"
#include "platform/regular_file.h"
#include "walk_fixture.h"

namespace tessimar {
namespace {

namespace fs = std::filesystem;

// Every name below folder with its bytes (a folder, FIFO or link by its kind).
std::map<std::string, std::string> Contents(const std::string& folder) {
  // recursive_directory_iterator does not descend through directory links by default, and
  // symlink_status looks at the link itself, so no link target is read.
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status status = fs::symlink_status(entry.path());
    // A link is recorded by its target's name, so a link to /dev/zero or /proc/self/mem is never
    // opened here.
    std::string what = fs::is_symlink(status)        ? "link to " + fs::read_symlink(entry.path()).string()
                       : fs::is_regular_file(status) ? testing::ReadFileBytes(entry.path())
                                                     : "kind " + std::to_string(static_cast<int>(status.type()));
    contents.emplace(entry.path(), std::move(what));
  }
  return contents;
}

class ChangingFilesTest : public WalkFixture {
 protected:
  // Clears the hook at teardown, so an ASSERT that leaves a test early cannot leave it set for the
  // next test.
  ~ChangingFilesTest() override { SetBeforeFileOpen(nullptr); }
};

TEST_F(ChangingFilesTest, AFileChangedBeforeItsAnalysisIsPassedOverOrReadAsItIsNow) {
  const std::string picture = testing::JpegBytes(testing::MakeImage(200, 150, 3, [](int x, int y) {
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                     static_cast<std::uint8_t>(x * y)};
  }));
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;
    int pairs;
  };
  // Only the file grown past its end is still paired with a.jpg; every other change leaves nothing
  // of b.jpg to pair.
  const Case cases[] = {
      {"vanished", [](const std::string& path) { fs::remove(path); }, 0},
      {"emptied", [](const std::string& path) { fs::resize_file(path, 0); }, 0},
      {"cut to its first bytes", [](const std::string& path) { fs::resize_file(path, 100); }, 0},
      {"grown past its end",
       [](const std::string& path) { std::ofstream(path, std::ios::app) << std::string(5000, 'x'); }, 1},
      {"a folder now", [](const std::string& path) { fs::remove(path), fs::create_directory(path); }, 0},
      {"a FIFO now", [](const std::string& path) { fs::remove(path), ::mkfifo(path.c_str(), 0600); }, 0},
      {"a link to an endless device now",
       [](const std::string& path) { fs::remove(path), fs::create_symlink("/dev/zero", path); }, 0},
      {"a link to a file that cannot be read now",
       [](const std::string& path) { fs::remove(path), fs::create_symlink("/proc/self/mem", path); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = temp.MakeFolder(c.what);
    temp.Write(std::string(c.what) + "/a.jpg", picture);
    const std::string changed = temp.Write(std::string(c.what) + "/b.jpg", picture);
    std::map<std::string, std::string> afterChange;
    // The hook runs before each file is opened. It changes b.jpg only the first time and records
    // the folder right after, so anything the scan writes later shows up as a difference.
    SetBeforeFileOpen([&](const std::string& path) {
      if (path != changed || !afterChange.empty()) return;
      c.change(path);
      afterChange = Contents(folder);
    });
    // A fresh catalogue for each case, so pairs from earlier cases are not counted.
    catalogue = Catalogue();
    ScanRun run(catalogue, settings, host, trash, ",");
    run.Run({folder});
    SetBeforeFileOpen(nullptr);

    EXPECT_FALSE(run.ScanStopped);
    EXPECT_EQ(Listed(), (std::vector<std::string>{std::string(c.what) + "/a.jpg", std::string(c.what) + "/b.jpg"}));
    EXPECT_EQ(catalogue.PairCount(), c.pairs);
    ASSERT_FALSE(afterChange.empty()) << "b.jpg was never opened";
    EXPECT_EQ(Contents(folder), afterChange);
  }
}

// Every decoder reads the descriptor that was checked, so a FIFO swapped in as the file is
// opened is refused instead of blocking the scan.
TEST_F(ChangingFilesTest, AFifoSwappedInAsTheFileIsOpenedIsRefusedWithoutBlocking) {
  const testing::Image image = testing::MakeImage(40, 30, 3, [](int x, int y) {
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
  });
  const std::string tiff = testing::TiffBytes(image);
  const std::pair<const char*, std::string> files[] = {
      {"a.jpg", testing::JpegBytes(image)}, {"a.png", testing::PngBytes(image)},
      {"a.bmp", testing::BmpBytes(image, {})}, {"a.tif", tiff}, {"a.cr2", tiff},
      {"a.gif", testing::GifBytes({40, 30, 0, {{0, 0, 0}, {1, 1, 1}}, {testing::TwoIndexFrame(40, 30, 20, 0, 1)}})},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = temp.Write(name, bytes);
    // Each open first replaces the file by a FIFO, and opening or reading a FIFO with no writer
    // can block.
    SetBeforeFileOpen([](const std::string& opened) { fs::remove(opened), ::mkfifo(opened.c_str(), 0600); });
    // The load runs on its own thread, so a blocked load cannot hang the test; the wait below
    // gives it ten seconds.
    auto load = std::async(std::launch::async, [&path] {
      WorkingBitmap bitmap;
      EXPECT_THROW(LoadPicture(path, bitmap), PictureError);
    });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "blocked on the FIFO";
      ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));  // a writer coming and going releases the reader
    }
    // Waits for the load to finish before the hook is cleared and the path it captured by
    // reference is removed.
    load.get();
    SetBeforeFileOpen(nullptr);
    fs::remove(path);
  }
}

// Remembers what is stored, finds nothing.
struct StoringCache : PictureCache {
  // Find always misses, so AnalysePicture must analyse the file and hand the result to Store,
  // which records it with its stamp.
  std::optional<PictureAnalysis> Find(const std::string&, const FileStamp&, const AnalysisKey&) override {
    return std::nullopt;
  }
  void Store(const std::string&, const FileStamp& stamp, const AnalysisKey&, const PictureAnalysis& analysis) override {
    Stored.emplace_back(stamp, analysis);
  }
  void Prune(const std::string&, bool, const std::unordered_set<std::string>&) override {}
  void Flush() override {}
  std::vector<std::pair<FileStamp, PictureAnalysis>> Stored;
};

// The stamp, the decoding and the probe all come from the one descriptor opened: a file replaced
// just before is analysed as the new file throughout, and cached under the new file's stamp, never
// under the stamp of the file it replaced.
TEST_F(ChangingFilesTest, AFileReplacedAsItIsOpenedIsAnalysedAndCachedAsTheNewFile) {
  const std::string before = testing::JpegBytes(testing::MakeImage(200, 150, 3, [](int x, int y) {
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
  }));
  const std::string after = testing::JpegBytes(testing::MakeImage(160, 120, 3, [](int x, int y) {
    return std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(y)};
  }));
  const std::string path = temp.Write("a.jpg", before);
  const std::string replacement = temp.Write("replacement", after);
  // Just before the open, the hook renames the replacement over a.jpg, so from then on the path
  // names the new file.
  SetBeforeFileOpen([&](const std::string&) { fs::rename(replacement, path); });
  StoringCache cache;
  AnalysisWorkspace workspace;
  const PictureAnalysis analysis = AnalysePicture(path, settings, &cache, workspace);
  SetBeforeFileOpen(nullptr);

  ASSERT_TRUE(analysis.Analysed);
  EXPECT_EQ(analysis.Width, 160);
  EXPECT_EQ(analysis.Height, 120);
  // The first PreBufferSize bytes kept by the analysis must be those of the new file.
  EXPECT_EQ(std::string(analysis.PreBuffer.begin(), analysis.PreBuffer.end()), after.substr(0, PreBufferSize));
  ASSERT_EQ(cache.Stored.size(), 1u);
  // The cached stamp must equal one taken now from the path, which names the new file.
  EXPECT_EQ(cache.Stored[0].first, RegularFile(path).Stamp());
  EXPECT_EQ(cache.Stored[0].second, analysis);
}

}  // namespace
}  // namespace tessimar
