#include "review/path_ranks.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/text_compare.h"

namespace tessimar {
namespace {

struct FoldedPath {
  std::string_view Path;
  std::int32_t Picture;
};

// The wanted pictures' full paths side by side in text, upper-cased as CompareTextNoCase folds
// them: comparing two byte for byte (unsigned, as char_traits<char> does), then by length, is
// CompareTextNoCase on the paths. The records are read in catalogue order, not in the pairs'
// random one, which would miss the cache at nearly every record.
std::vector<FoldedPath> FoldPaths(const std::deque<TPicInfo>& picList, const std::vector<std::string>& pathList,
                                  const std::vector<bool>& wanted, std::string& text) {
  const auto folderOf = [&](std::size_t p) -> const std::string& {
    return pathList[static_cast<std::size_t>(picList[p].PathInd)];
  };
  std::size_t count = 0, total = 0;
  for (std::size_t p = 0; p < wanted.size(); ++p) {
    if (!wanted[p]) continue;
    ++count;
    total += folderOf(p).size() + picList[p].FileName.size();
  }
  // Reserved in full: the text never moves, so the views into it stay valid.
  text.reserve(total);
  std::vector<FoldedPath> paths;
  paths.reserve(count);
  for (std::size_t p = 0; p < wanted.size(); ++p) {
    if (!wanted[p]) continue;
    const std::size_t start = text.size();
    text += folderOf(p);
    text += picList[p].FileName;
    const auto first = text.begin() + static_cast<std::ptrdiff_t>(start);
    std::transform(first, text.end(), first, [](char c) { return UpperAscii(c); });
    paths.push_back({std::string_view(text).substr(start), static_cast<std::int32_t>(p)});
  }
  return paths;
}

}  // namespace

std::vector<std::uint32_t> PathRanks(const std::deque<TPicInfo>& picList, const std::vector<std::string>& pathList,
                                     const std::vector<bool>& wanted) {
  std::string text;
  std::vector<FoldedPath> paths = FoldPaths(picList, pathList, wanted, text);
  std::ranges::sort(paths, {}, &FoldedPath::Path);
  std::vector<std::uint32_t> ranks(picList.size());
  std::uint32_t rank = 0;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (k > 0 && paths[k].Path != paths[k - 1].Path) ++rank;
    ranks[static_cast<std::size_t>(paths[k].Picture)] = rank;
  }
  return ranks;
}

}  // namespace tessimar
