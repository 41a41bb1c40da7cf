/*
 * Upper-cases ASCII letters one byte at a time, for copying text, three-way comparison and '*'
 * wildcard matching; every other byte passes unchanged.
 */
#include "platform/text_compare.h"

#include <algorithm>

namespace tessimar {

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return UpperAscii(c); });
  return upper;
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
    // Compared as unsigned, so bytes above 127 sort after all ASCII.
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // On a common prefix the shorter text comes first, e.g. "AB" before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Greedy match with one backtrack point, the classic linear wildcard algorithm.
bool MatchesMask(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0;
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && UpperAscii(mask[m]) == UpperAscii(name[n])) {
      ++m;
      ++n;
    } else if (starMask != std::string_view::npos) {
      // On a mismatch the last star absorbs one more name character and the mask resumes just
      // after it: for "abxc" against "a*c" the star takes "b", then "bx", before 'c' matches.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace tessimar
