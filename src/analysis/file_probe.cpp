#include "analysis/file_probe.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "platform/regular_file.h"
#include "platform/stage_clock.h"

namespace tessimar {
namespace {

constexpr std::size_t CompareBlockSize = 1024;
// Each file is read this many blocks at a time, and still compared and pumped block by block:
// one system call for 64 blocks instead of one for each.
constexpr std::size_t BlocksPerRead = 64;

// One file's bytes, handed out a compared block at a time.
class BlockReader {
 public:
  explicit BlockReader(RegularFile& file) : file_(file), chunk_(CompareBlockSize * BlocksPerRead) {}

  // The next CompareBlockSize bytes, fewer where the file ends, none past it; nullopt on a
  // read error.
  std::optional<std::span<const std::uint8_t>> Next() {
    if (next_ == filled_) {
      const ssize_t got = file_.Read(chunk_.data(), chunk_.size());
      if (got < 0) return std::nullopt;
      filled_ = static_cast<std::size_t>(got);
      next_ = 0;
    }
    const std::size_t size = std::min(CompareBlockSize, filled_ - next_);
    const std::span<const std::uint8_t> block(chunk_.data() + next_, size);
    next_ += size;
    return block;
  }

 private:
  RegularFile& file_;
  std::vector<std::uint8_t> chunk_;
  std::size_t filled_ = 0;
  std::size_t next_ = 0;
};

}  // namespace

TPreBuffer ReadPreBuffer(const OpenedFile& file) {
  const StageTimer timer(Stage::Probe);
  TPreBuffer probe{};  // zero-filled, so a short file gives the same probe every time
  file.ReadSome(0, probe.data(), probe.size());
  return probe;
}

bool FilesEqual(const std::string& first, const std::string& second, const std::function<bool()>& goOn) {
  RegularFile file1(first);
  if (!file1.IsOpen()) return false;
  RegularFile file2(second);
  if (!file2.IsOpen() || file1.Identity() == file2.Identity()) return false;

  BlockReader blocks1(file1), blocks2(file2);
  for (;;) {
    const auto block1 = blocks1.Next();
    const auto block2 = blocks2.Next();
    const bool same = block1 && block2 && std::ranges::equal(*block1, *block2);
    if (!goOn()) return false;
    if (!same || block1->empty()) return same;  // a difference, or both ended together
  }
}

}  // namespace tessimar
