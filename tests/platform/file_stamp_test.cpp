/*
 * Checks the FileStamp that a RegularFile gives for the descriptor it opened. Only a regular file
 * has one, whether reached directly or through a symbolic link, and it holds the size, inode and
 * modification time in nanoseconds. A rewrite whose modification time is set back still gets a
 * different stamp.
 */
#include "platform/file_stamp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/regular_file.h"
#include "temp_folder.h"

namespace tessimar {
namespace {

// The stamp of the file at path as a scan takes it: from the descriptor it reads.
std::optional<FileStamp> StampOf(const std::string& path) {
  const RegularFile file(path);
  // When RegularFile did not open the path there is no descriptor to stamp, so nullopt stands for
  // a path with no stamp.
  if (!file.IsOpen()) return std::nullopt;
  return file.Stamp();
}

TEST(FileStamp, OnlyRegularFilesHaveOneAndLinksLeadToTheirTarget) {
  testing::TempFolder temp;
  const std::string file = temp.Write("a.jpg", "12345");
  ASSERT_EQ(::symlink(file.c_str(), (temp / "link.jpg").c_str()), 0);
  ASSERT_EQ(::mkfifo((temp / "fifo.jpg").c_str(), 0600), 0);
  temp.MakeFolder("folder.jpg");

  const auto stamp = StampOf(file);
  ASSERT_TRUE(stamp);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(stamp->Size, 5);
  EXPECT_EQ(stamp->Inode, status.st_ino);
  // Whole seconds times 10^9 plus the nanoseconds: 2 s and 5 ns give 2000000005.
  EXPECT_EQ(stamp->ModifiedNs, status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec);
  EXPECT_EQ(StampOf(temp / "link.jpg"), stamp);
  // 'a.jpg/under' treats a regular file as a folder, so it fails like the missing path does.
  for (const char* name : {"fifo.jpg", "folder.jpg", "missing.jpg", "a.jpg/under"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(StampOf(temp / name));
  }
}

TEST(FileStamp, PuttingTheModificationTimeBackStillChangesTheStamp) {
  testing::TempFolder temp;
  const std::string file = temp.Write("a.jpg", "12345");
  const auto before = StampOf(file);
  ASSERT_TRUE(before);
  ::usleep(20000);  // past the file system's clock tick
  temp.Write("a.jpg", "54321");
  // UTIME_OMIT leaves the access time alone, and the second entry sets the modification time back
  // to the first stamp's value, split into seconds and nanoseconds.
  const timespec times[2] = {{0, UTIME_OMIT}, {before->ModifiedNs / 1'000'000'000, before->ModifiedNs % 1'000'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const auto after = StampOf(file);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->ModifiedNs, before->ModifiedNs);
  // Size and modification time both match the first stamp, so the difference must come from
  // another field of the stamp.
  EXPECT_NE(after, before);
}

}  // namespace
}  // namespace tessimar
