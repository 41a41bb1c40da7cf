/*
 * Groups the earlier pictures by a key built from the probe digest and the size. Each entry links
 * to the previous entry of its group, and the content digests read so far are kept by digest. Find
 * walks a group down from its newest entry to the nearest admitted candidate and compares it byte
 * by byte if it was never read. Otherwise it digests the current file and every unread entry of
 * the group, then confirms against entries of equal digest. The current file's digest waits in
 * current_ for the Add of the same picture.
 */
#include "matching/copy_finder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "analysis/file_probe.h"
#include "matching/stop_latch.h"
#include "platform/stage_clock.h"

namespace tessimar {
namespace {

const TPicInfo& At(const Catalogue& catalogue, std::int32_t index) {
  return catalogue.PicList[static_cast<std::size_t>(index)];
}

// The probe digest with the size the walk found; two groups that share a key only make more
// candidates.
std::uint64_t GroupKey(std::uint64_t probe, const TPicInfo& picture) {
  return probe ^ (static_cast<std::uint64_t>(picture.Size) * 0x9E3779B97F4A7C15ULL);
}

}  // namespace

std::uint64_t ProbeDigest(const TPreBuffer& probe) {
  // std::hash need only agree within one run of the program.
  return std::hash<std::string_view>{}({reinterpret_cast<const char*>(probe.data()), probe.size()});
}

std::size_t CopyFinder::DigestHash::operator()(const ContentDigest& digest) const {
  std::size_t hash = 0;
  // The first sizeof(std::size_t) bytes of the digest serve as the hash as they stand.
  std::memcpy(&hash, digest.data(), sizeof hash);
  return hash;
}

void CopyFinder::Add(std::int32_t index, std::uint64_t probe) {
  const auto entry = static_cast<std::uint32_t>(entries_.size());
  // try_emplace stores the new entry only for a new key. In both cases group->second ends up as
  // this entry, and the old newest entry becomes its Previous.
  const auto [group, first] = newestOfGroup_.try_emplace(GroupKey(probe, At(catalogue_, index)), entry);
  Entry added{.Probe = probe, .Index = index, .Previous = first ? NoEntry : group->second};
  group->second = entry;
  // Only a digest that Find read for this same picture is kept. The entry has the largest number
  // so far, so appending it keeps its digest list ascending.
  if (current_ && current_->first == index) {
    added.State = Content::Digested;
    byDigest_[current_->second].push_back(entry);
  }
  entries_.push_back(added);
  current_.reset();
}

bool CopyFinder::Candidate(std::uint32_t entry, std::int32_t k, std::uint64_t probe,
                           const std::function<bool(std::uint32_t)>& comparable) const {
  // Probe and size are checked again because different groups can share a GroupKey.
  return comparable(entry) && entries_[entry].Probe == probe &&
         At(catalogue_, entries_[entry].Index).Size == At(catalogue_, k).Size;
}

std::string CopyFinder::PathOf(std::uint32_t entry) const { return catalogue_.FullPath(entries_[entry].Index); }

std::optional<std::uint32_t> CopyFinder::Find(std::int32_t k, std::uint64_t probe,
                                              const std::function<bool(std::uint32_t)>& comparable,
                                              const std::function<bool()>& goOn) {
  const StageTimer timer(Stage::ByteComparison);
  // A digest left behind by a Find whose picture was never added must not attach to this one.
  current_.reset();
  const auto group = newestOfGroup_.find(GroupKey(probe, At(catalogue_, k)));
  if (group == newestOfGroup_.end()) return std::nullopt;
  std::uint32_t nearest = group->second;
  while (nearest != NoEntry && !Candidate(nearest, k, probe, comparable)) nearest = entries_[nearest].Previous;
  if (nearest == NoEntry) return std::nullopt;

  StopLatch going(goOn);
  const std::string path = catalogue_.FullPath(k);
  std::uint32_t compared = NoEntry;
  if (entries_[nearest].State == Content::NotRead) {
    if (FilesEqual(path, PathOf(nearest), std::ref(going))) return nearest;
    // With no earlier entry in the chain nothing else can match, so no digests are read. compared
    // keeps Confirm from reading nearest a second time.
    if (going.Stopped() || entries_[nearest].Previous == NoEntry) return std::nullopt;
    compared = nearest;
  }
  const auto digest = DigestOfFile(path, std::ref(going));
  if (!digest) return std::nullopt;
  current_.emplace(k, *digest);
  // The walk starts from the newest entry of the group, not from nearest, so entries that
  // comparable turned down are digested too, for later pictures.
  DigestUnread(group->second, going);
  if (going.Stopped()) return std::nullopt;
  return Confirm(*digest, compared, k, probe, comparable, going);
}

void CopyFinder::DigestUnread(std::uint32_t newest, StopLatch& going) {
  std::vector<std::uint32_t> unread;
  // The walk stops at the first entry already read. For a chain 9 → 7 → 4 where 4 is digested, it
  // collects 9 and 7 and digests 7 first.
  for (std::uint32_t entry = newest; entry != NoEntry && entries_[entry].State == Content::NotRead;
       entry = entries_[entry].Previous)
    unread.push_back(entry);
  for (auto entry = unread.rbegin(); entry != unread.rend(); ++entry) {
    const auto digest = DigestOfFile(PathOf(*entry), std::ref(going));
    if (going.Stopped()) return;
    // A stop leaves the entry NotRead. An unreadable file is marked as such and is never read
    // again.
    entries_[*entry].State = digest ? Content::Digested : Content::Unreadable;
    if (!digest) continue;
    // Mostly an append; a file changed since the walk may share a digest with another group.
    std::vector<std::uint32_t>& same = byDigest_[*digest];
    same.insert(std::upper_bound(same.begin(), same.end(), *entry), *entry);
  }
}

std::optional<std::uint32_t> CopyFinder::Confirm(const ContentDigest& digest, std::uint32_t skipped, std::int32_t k,
                                                 std::uint64_t probe,
                                                 const std::function<bool(std::uint32_t)>& comparable,
                                                 StopLatch& going) const {
  const auto found = byDigest_.find(digest);
  if (found == byDigest_.end()) return std::nullopt;
  const std::string path = catalogue_.FullPath(k);
  // Reverse order tries the nearest earlier entry first.
  for (auto entry = found->second.rbegin(); entry != found->second.rend(); ++entry) {
    if (*entry == skipped || !Candidate(*entry, k, probe, comparable)) continue;
    if (FilesEqual(path, PathOf(*entry), std::ref(going))) return *entry;
    if (going.Stopped()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tessimar
