/*
 * Drives one scan. Run walks the listed folders into a freshly reset catalogue and, unless the
 * walk was stopped, prunes stale cache entries and matches pictures into pairs. It then sets the
 * pair and picture counts. ScanStopped is handed to both the folder walk and the matching pass.
 * CheckPreconditions is called separately and reports an empty folder list or no enabled picture
 * type through the host.
 */
#include "scan/scan_run.h"

#include <unordered_set>

#include "matching/matching_pass.h"
#include "platform/number_format.h"
#include "platform/path_text.h"
#include "scan/folder_walk.h"
#include "scan/listed_folders.h"
#include "scan/scan_texts.h"
#include "settings/picture_types.h"
#include "platform/stage_clock.h"

namespace tessimar {
namespace {

// One entry per listed folder, in the same order, so index j means the same folder in both lists.
std::vector<std::string> EachWithTrailingSlash(const std::vector<std::string>& listed) {
  std::vector<std::string> folders;
  for (const std::string& folder : listed) folders.push_back(WithTrailingSlash(folder));
  return folders;
}

}  // namespace

ScanRun::ScanRun(Catalogue& catalogue, const TSettings& settings, ScanHost& host, TrashFolders trash,
                 std::string groupSeparator, PictureCache* cache, int jobs)
    : catalogue_(catalogue),
      settings_(settings),
      host_(host),
      trash_(std::move(trash)),
      groupSeparator_(std::move(groupSeparator)),
      cache_(cache),
      jobs_(jobs) {}

bool ScanRun::CheckPreconditions(const std::vector<std::string>& folders, bool folderListEmpty) {
  if (folders.empty() || folderListEmpty) {
    host_.ShowError(std::string(NoFoldersMessage));
    return false;
  }
  if (!AnyTypeEnabled(settings_)) {
    host_.ShowError(std::string(NoTypesMessage));
    return false;
  }
  return true;
}

void ScanRun::Run(const std::vector<std::string>& folders) {
  Walk(folders);
  // After a stopped walk neither pruning nor matching runs, but the summary is still set.
  if (!ScanStopped) {
    PruneCache(folders);
    Match();
  }
  SetSummary();
}

void ScanRun::Walk(const std::vector<std::string>& folders) {
  const StageTimer timer(Stage::Walk);
  // Cleared here, so a stop left over from an earlier scan does not end this one at once.
  ScanStopped = false;
  catalogue_.Reset();
  catalogue_.AllocateCatalogue();
  WalkFolders(folders);
  catalogue_.TrimCatalogue();
}

void ScanRun::Match() {
  catalogue_.AllocatePairs();
  MatchingPass pass(catalogue_, settings_, host_, ScanStopped, cache_, jobs_);
  try {
    pass.MatchPictures();
  } catch (...) {
    catalogue_.TrimPairs();  // the window shows exactly the pairs the list holds
    if (cache_ != nullptr) cache_->Flush();
    throw;
  }
  catalogue_.TrimPairs();
  if (cache_ != nullptr) cache_->Flush();
}

// Forgets the cached files of the walked folders that the walk did not catalogue: gone,
// renamed, or no longer of a searched type.
void ScanRun::PruneCache(const std::vector<std::string>& listed) {
  if (cache_ == nullptr) return;
  std::unordered_set<std::string> catalogued;
  // Every catalogued picture's full path, indexes 0 to LastPicIndex; cached files outside this set
  // are pruned.
  for (std::int32_t i = 0; i <= catalogue_.LastPicIndex; ++i) catalogued.insert(catalogue_.FullPath(i));
  const std::vector<std::string> folders = EachWithTrailingSlash(listed);
  for (std::size_t j = 0; j < folders.size(); ++j)
    if (!IsCoveredFolder(folders, j)) cache_->Prune(folders[j], host_.ScanSubfolders(), catalogued);
}

void ScanRun::WalkFolders(const std::vector<std::string>& listed) {
  const std::vector<std::string> folders = EachWithTrailingSlash(listed);
  FolderWalk walk(catalogue_, settings_, host_, trash_, ScanStopped);
  for (std::size_t j = 0; j < folders.size(); ++j) {
    if (!IsCoveredFolder(folders, j)) walk.ScanFolder(folders[j]);
    // Checked after each folder, so a stop skips all folders after it.
    if (ScanStopped) return;
  }
}

void ScanRun::SetSummary() {
  // LastPairIndex and LastPicIndex are last indexes, so each count is one more, and -1 shows as 0.
  host_.SetCaption(Caption::DuplicatesFound,
                   std::string(DuplicatesFoundPrefix) + FormatGrouped(catalogue_.LastPairIndex + 1, groupSeparator_));
  host_.SetCaption(Caption::ScannedCount,
                   std::string(ScannedCountPrefix) + FormatGrouped(catalogue_.LastPicIndex + 1, groupSeparator_));
}

}  // namespace tessimar
