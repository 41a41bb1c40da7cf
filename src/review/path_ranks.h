// Ranks of pictures by their full paths, so that a sort compares two numbers where it would
// build and compare two paths.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "catalogue/pic_info.h"

namespace tessimar {

// For each picture p with wanted[p], its place in CompareTextNoCase order among the wanted
// pictures' full paths (folder + file name), level paths sharing one; 0 for the others. So
// comparing two ranks gives the sign CompareTextNoCase gives for the two paths. wanted has
// one entry per picture of picList.
std::vector<std::uint32_t> PathRanks(const std::deque<TPicInfo>& picList, const std::vector<std::string>& pathList,
                                     const std::vector<bool>& wanted);

}  // namespace tessimar
