/*
 * Checks FilesEqual and ReadPreBuffer. FilesEqual takes two paths and a pump callback, and the
 * fixture's callback counts its calls. So each case checks both the verdict and how many pumps the
 * comparison made: one per 1024-byte block read from both files, plus one when both reads come
 * back empty. Further cases show that one file reached under two names is never equal to itself,
 * and that anything but two regular files is unequal with no pump at all. ReadPreBuffer is checked
 * to copy a file's first bytes and zero the rest of its buffer.
 */
#include "analysis/file_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_folder.h"

namespace tessimar {
namespace {

class FilesEqualTest : public ::testing::Test {
 protected:
  // Resets the count before each comparison so it holds only this call's pumps; the callback
  // returns true at every call.
  bool Equal(const std::string& a, const std::string& b) {
    pumps = 0;
    return FilesEqual(a, b, [this] { return ++pumps > 0; });
  }
  testing::TempFolder temp;
  int pumps = 0;
};

TEST_F(FilesEqualTest, ComparesBlockByBlockAndPumpsAfterEach) {
  const std::string bytes10000 = std::string(10000, 'x');
  std::string lastDiffers = bytes10000;
  lastDiffers.back() = 'y';
  // Past the 64 blocks each read brings in.
  std::string bytes70000(70000, '\0');
  for (std::size_t i = 0; i < bytes70000.size(); ++i) bytes70000[i] = static_cast<char>(i * 7);
  std::string lastOf70000Differs = bytes70000;
  lastOf70000Differs.back() ^= 1;
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    bool equal;
    int pumps;
  };
  // Worked counts: 10000 bytes are nine blocks of 1024 and one of 784, ten pumps, so equal files
  // take 11 and a differing last byte is found at the tenth. 2048 against 3000 bytes agree for two
  // blocks and part at the third, where one read is empty. 70000 bytes make 69 blocks (68 full,
  // one of 368), so 70 pumps when equal and 69 when the last byte differs; 65536 bytes against
  // 70000 part at block 65.
  const Case cases[] = {
      // Nine blocks of 1024, one of 784, then both reads give nothing.
      {"same 10000 bytes", bytes10000, bytes10000, true, 11},
      {"last byte differs", bytes10000, lastDiffers, false, 10},
      {"longer file with the same start", std::string(2048, 'a'), std::string(3000, 'a'), false, 3},
      {"two empty files", "", "", true, 1},
      {"first byte differs", "a" + bytes10000, "b" + bytes10000, false, 1},
      {"same 70000 bytes", bytes70000, bytes70000, true, 70},
      {"last of 70000 bytes differs", bytes70000, lastOf70000Differs, false, 69},
      {"one read's 65536 bytes, then more", bytes70000.substr(0, 65536), bytes70000, false, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Equal(temp.Write("1", c.first), temp.Write("2", c.second)), c.equal);
    EXPECT_EQ(pumps, c.pumps);
  }
}

// The same path, a hard link and a path through a symlinked folder all reach one file and compare
// unequal; only a separate copy with the same content is equal.
TEST_F(FilesEqualTest, OneFileUnderTwoNamesIsNotAPairOfEqualFiles) {
  const std::string file = temp.Write("a/pic.jpg", "content");
  ASSERT_EQ(::link(file.c_str(), (temp / "hard.jpg").c_str()), 0);
  ASSERT_EQ(::symlink((temp / "a").c_str(), (temp / "linked").c_str()), 0);
  EXPECT_FALSE(Equal(file, file));
  EXPECT_FALSE(Equal(file, temp / "hard.jpg"));
  EXPECT_FALSE(Equal(file, temp / "linked/pic.jpg"));
  EXPECT_TRUE(Equal(file, temp.Write("copy.jpg", "content")));
}

// A FIFO, a folder, a path that does not exist and the device /dev/null are each refused in either
// argument position before any block is read, so the pump count stays zero.
TEST_F(FilesEqualTest, AnythingButTwoRegularFilesIsUnequalAtOnce) {
  const std::string file = temp.Write("pic.jpg", "content");
  const std::string fifo = temp / "fifo.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = temp.MakeFolder("folder.jpg");
  for (const std::string& other : {fifo, folder, temp / "vanished.jpg", std::string("/dev/null")}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(Equal(file, other));
    EXPECT_FALSE(Equal(other, file));
    EXPECT_EQ(pumps, 0);
  }
}

// The 300-byte file holds byte value i at offset i, so every byte of the buffer must match its
// index; a three-byte file fills only the start and leaves the later bytes, up to index 255, zero.
TEST(ReadPreBufferTest, FirstBytesZeroPadded) {
  testing::TempFolder temp;
  std::string long_(300, '\0');
  for (std::size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<char>(i);
  const TPreBuffer probe = ReadPreBuffer(OpenedFile(temp.Write("long.png", long_)));
  for (std::size_t i = 0; i < probe.size(); ++i) ASSERT_EQ(probe[i], static_cast<std::uint8_t>(i));

  const TPreBuffer shorter = ReadPreBuffer(OpenedFile(temp.Write("short.png", "abc")));
  EXPECT_EQ(shorter[0], 'a');
  EXPECT_EQ(shorter[2], 'c');
  EXPECT_EQ(shorter[3], 0);
  EXPECT_EQ(shorter[255], 0);
}

}  // namespace
}  // namespace tessimar
