/*
 * Opens a picture file once, after running a settable hook with its name, and reads it with pread
 * at explicit offsets, so no read moves the descriptor's file position. ReadAt demands every byte
 * it asks for, while TryReadSome stops quietly at end of file and turns a read error into nullopt.
 * ReadSome and ReadWhole build on TryReadSome and throw instead. Each error becomes a PictureError
 * carrying the system's text for errno, and CannotOpenFile also keeps the errno.
 */
#include "decode/file_reading.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "decode/picture_error.h"
#include "platform/stage_clock.h"

namespace tessimar {
namespace {

// A function-local static holds the hook; an empty one is skipped.
std::function<void(const std::string&)>& BeforeFileOpen() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// Returns its argument so the hook can run inside OpenedFile's member initialiser, before file_
// opens the name.
const std::string& AboutToOpen(const std::string& fileName) {
  if (const auto& hook = BeforeFileOpen()) hook(fileName);
  return fileName;
}

// Reads errno when it throws, so call it straight after the failing call, before anything else can
// change errno.
[[noreturn]] void ThrowSystemError(const std::string& what) { throw PictureError(what + ": " + std::strerror(errno)); }

}  // namespace

void SetBeforeFileOpen(std::function<void(const std::string& fileName)> hook) { BeforeFileOpen() = std::move(hook); }

CannotOpenFile::CannotOpenFile(int error)
    : PictureError(std::string("cannot open the file: ") + std::strerror(error)), error_(error) {}

// Only a CannotOpen refusal keeps its errno; any other reason file_ is not open is reported as not
// a regular file.
OpenedFile::OpenedFile(const std::string& fileName) : file_(AboutToOpen(fileName)) {
  if (file_.Refused() == RegularFile::Refusal::CannotOpen) throw CannotOpenFile(file_.Error());
  if (!file_.IsOpen()) throw PictureError("not a regular file");
}

OpenedFile::~OpenedFile() = default;

void OpenedFile::ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) const {
  const StageTimer timer(Stage::Read);
  // pread may return fewer bytes than asked, so the loop advances and retries, and it restarts
  // after EINTR; zero bytes means the file ended before size bytes.
  while (size > 0) {
    const ssize_t n = ::pread(file_.Descriptor(), data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowSystemError("cannot read the file");
    if (n == 0) throw PictureError("the file ended early");
    data += n, offset += static_cast<std::uint64_t>(n), size -= static_cast<std::size_t>(n);
  }
}

std::size_t OpenedFile::ReadSome(std::uint64_t offset, std::uint8_t* data, std::size_t size) const {
  const auto got = TryReadSome(offset, data, size);
  if (!got) ThrowSystemError("cannot read the file");
  return *got;
}

std::optional<std::size_t> OpenedFile::TryReadSome(std::uint64_t offset, std::uint8_t* data,
                                                   std::size_t size) const noexcept {
  const StageTimer timer(Stage::Read);
  std::size_t done = 0;
  // A short count happens only at end of file; errno is left as the failing pread set it.
  while (done < size) {
    const ssize_t n = ::pread(file_.Descriptor(), data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::vector<std::uint8_t> OpenedFile::ReadWhole() const {
  // The buffer is sized from the size seen at open; the resize trims it if the file has since
  // shrunk, and bytes added later are not read.
  std::vector<std::uint8_t> bytes(Size());
  bytes.resize(ReadSome(0, bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace tessimar
