/*
 * Builds a FileStamp from a stat result, turning each timespec into one signed count of
 * nanoseconds.
 */
#include "platform/file_stamp.h"

namespace tessimar {
namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
  // Seconds are scaled to 64 bits before the add, so 2 s and 500 ns give 2000000500.
  return static_cast<std::int64_t>(time.tv_sec) * NsPerSecond + time.tv_nsec;
}

}  // namespace

FileStamp StampOf(const struct stat& status) {
  return FileStamp{status.st_dev, status.st_ino, status.st_size, Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
}

}  // namespace tessimar
