// The content probe and the byte comparison that tell identical files apart cheaply.
#pragma once

#include <functional>
#include <string>

#include "catalogue/pic_info.h"
#include "decode/file_reading.h"

namespace tessimar {

// The first 256 bytes of the file; bytes past the end of a shorter file are zero. Throws
// PictureError when the file cannot be read.
TPreBuffer ReadPreBuffer(const OpenedFile& file);

// True when both names open as regular files of the same bytes. Two names of one file
// (a hard link, a path through a linked folder) compare false, as an exclusive open of
// the second name would fail. goOn runs after every compared block; once it answers false
// the comparison ends there and answers false.
bool FilesEqual(const std::string& first, const std::string& second, const std::function<bool()>& goOn);

}  // namespace tessimar
