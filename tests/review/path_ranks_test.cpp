#include "review/path_ranks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_of.h"
#include "platform/text_compare.h"

namespace tessimar {
namespace {

using testing::CatalogueOf;

// Paths whose order a shortcut would get wrong: a name ranks against a subfolder's name byte by
// byte ('+' and '.' below '/', '_' and '~' above), folders and names differ only in case, one
// path is a prefix of another, and bytes above 127 are neither folded nor signed.
const std::vector<std::string> TrickyPaths = {
    "/a/~.jpg",        "/a/_/b.jpg",  "/a/+.jpg",     "/A/B.JPG",     "/a/b.jpg",
    "/a/b/c.jpg",      "/a/b",        "/a/B",         "/a/b/",        "/ab/c.jpg",
    "/a b/c.jpg",      "/A/[.jpg",    "/a/z.jpg",     "/a/Z.JPG",     "/x/\xC3\xA9.jpg",
    "/x/\xC3\x89.jpg", "/x/\x7F.jpg", "/x/a.jpg",     "/a/b/c.JPG",   "/a.jpg",
    "/a/b/c.jpg",      "/",           "/A/b/C/d.jpg", "/a/B/c/D.jpg",
};

int Sign(long long v) { return (v > 0) - (v < 0); }

TEST(PathRanksTest, RanksCompareAsTheFullPathsDo) {
  const Catalogue catalogue = CatalogueOf(TrickyPaths);
  const std::vector<std::uint32_t> ranks =
      PathRanks(catalogue.PicList, catalogue.PathList, std::vector<bool>(TrickyPaths.size(), true));
  for (std::size_t a = 0; a < TrickyPaths.size(); ++a) {
    for (std::size_t b = 0; b < TrickyPaths.size(); ++b) {
      SCOPED_TRACE(TrickyPaths[a] + " against " + TrickyPaths[b]);
      EXPECT_EQ(Sign(static_cast<long long>(ranks[a]) - ranks[b]), CompareTextNoCase(TrickyPaths[a], TrickyPaths[b]));
    }
  }
}

TEST(PathRanksTest, OnlyTheWantedPicturesTakePlaces) {
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    std::vector<bool> wanted;
    std::vector<std::uint32_t> ranks;
  };
  const Case cases[] = {
      {"a subfolder's picture between a folder's own ones",
       {"/a/~.jpg", "/a/_/b.jpg", "/a/+.jpg", "/A/B.JPG", "/a/b.jpg", "/a/b/c.jpg"},
       {true, true, true, true, true, true},
       {4, 3, 0, 1, 1, 2}},
      {"the others rank 0 and leave no gaps",
       {"/a/~.jpg", "/a/_/b.jpg", "/a/+.jpg", "/A/B.JPG", "/a/b.jpg", "/a/b/c.jpg"},
       {true, false, false, true, false, true},
       {2, 0, 0, 0, 0, 1}},
      {"none wanted", {"/a/x.jpg", "/a/y.jpg"}, {false, false}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Catalogue catalogue = CatalogueOf(c.paths);
    EXPECT_EQ(PathRanks(catalogue.PicList, catalogue.PathList, c.wanted), c.ranks);
  }
}

}  // namespace
}  // namespace tessimar
