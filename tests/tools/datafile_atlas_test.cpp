// The atlas packer: trimming, placement and its refusals.
#include <gtest/gtest.h>

#include "datafile/atlas.h"
#include "support/atlas_picture.h"

using namespace datafile;

namespace {

TEST(DataFileAtlas, PackingIsDeterministicAndTrimsTheBorder) {
  const std::vector<AtlasImage> images = {AtlasPicture(20, 18, 3, 5, 10, 12, 40),
                                          AtlasPicture(9, 30, 8, 29, 1, 1, 120),
                                          AtlasPicture(12, 12, 0, 0, 0, 0, 200)};
  const Atlas a = PackAtlas(images), b = PackAtlas(images);
  EXPECT_EQ(a.entries, b.entries);
  EXPECT_EQ(a.pagePixels, b.pagePixels);
  // x, y, w, h, x offset, y offset, crop w, crop h, untrimmed w, untrimmed h, page.
  EXPECT_EQ(a.entries[0], (PageEntry{0, 0, 10, 12, 3, 5, 10, 12, 20, 18, 0}));
  EXPECT_EQ(a.entries[1], (PageEntry{11, 0, 1, 1, 8, 29, 1, 1, 9, 30, 0}));
  EXPECT_EQ(a.entries[2], (PageEntry{13, 0, 1, 1, 0, 0, 1, 1, 12, 12, 0}));
  EXPECT_THROW(PackAtlas({AtlasPicture(40, 4, 0, 0, 40, 4, 0)}, {32, 1}), WriterError);
  EXPECT_THROW(PackAtlas({AtlasImage{4, 4, {}}}), WriterError);
}

TEST(DataFileAtlas, ImagesThatDoNotFitStartANewShelfThenANewPage) {
  const Atlas a = PackAtlas({AtlasPicture(10, 10, 0, 0, 10, 10, 1), AtlasPicture(10, 10, 0, 0, 10, 10, 2),
                             AtlasPicture(10, 10, 0, 0, 10, 10, 3), AtlasPicture(10, 10, 0, 0, 10, 10, 4),
                             AtlasPicture(10, 10, 0, 0, 10, 10, 5)},
                            {21, 1});
  ASSERT_EQ(a.pagePixels.size(), 2u);
  EXPECT_EQ(a.entries[1][0], 11);
  EXPECT_EQ(a.entries[2][1], 11);  // second shelf
  EXPECT_EQ(a.entries[4][10], 1);  // second page
  EXPECT_EQ(a.pageWidths[0], 21);
  EXPECT_EQ(a.pageHeights[0], 21);
  EXPECT_EQ(a.pageWidths[1], 10);
  // The page holds the trimmed pixels where its entry says.
  EXPECT_EQ(a.pagePixels[0][(11 * 21 + 11) * 4 + 2], 4);
}

}  // namespace
