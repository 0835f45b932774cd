// The built-in image blob: entries, sizes and the debug font's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/memory_manager.h"
#include "gfx/image_png_read.h"
#include "gfx/rom_disk.h"

namespace {

class RomDiskTest : public testing::Test {
 protected:
  // Each test sets up the RomDisk from the built-in blob g_RomDisk.
  void SetUp() override { RomDisk::Init(g_RomDisk); }
};

// Reads the given 32-bit field of an entry header through memcpy, so the entry pointer need not be
// aligned. The result is in host byte order.
int32_t Raw32(const unsigned char* entry, int field) {
  int32_t v;
  std::memcpy(&v, entry + 4 * field, 4);
  return v;
}

}  // namespace

TEST_F(RomDiskTest, EntriesAndSizes) {
  EXPECT_EQ(RomDisk::Load(0), g_RomDisk + 256);
  // 16400 is a 16-byte header plus 16384 pixel bytes. 131088 is 16 + 256 * 128 * 4.
  EXPECT_EQ(RomDisk::Size(15), 131088);
  for (int i = 0; i <= 14; ++i) EXPECT_EQ(RomDisk::Size(i), 16400) << i;
  // Valid ids are 0 to 16; id 17 and above, and negative ids, give null and a size of 0.
  EXPECT_EQ(RomDisk::Load(17), nullptr);
  EXPECT_EQ(RomDisk::Load(18), nullptr);
  EXPECT_EQ(RomDisk::Load(-1), nullptr);
  EXPECT_EQ(RomDisk::Size(17), 0);
  int total = 0;
  for (int i = 0; i < 17; ++i) {
    total += RomDisk::Size(i);
    // Each entry must end inside the blob, at or before g_RomDiskLength.
    ASSERT_LE(RomDisk::Load(i) - g_RomDisk + RomDisk::Size(i), static_cast<std::ptrdiff_t>(g_RomDiskLength));
  }
  // The recorded disk size is the sum of the 17 entry sizes, and MemoryInRomDisk covers the
  // half-open range from g_RomDisk up to g_RomDisk + total.
  EXPECT_EQ(RomDisk::ms_nRomDiskSize, total);
  EXPECT_TRUE(RomDisk::MemoryInRomDisk(g_RomDisk));
  EXPECT_TRUE(RomDisk::MemoryInRomDisk(g_RomDisk + total - 1));
  EXPECT_FALSE(RomDisk::MemoryInRomDisk(g_RomDisk + total));
}

TEST_F(RomDiskTest, RawEntriesAreWhiteWithShapesInAlpha) {
  for (int i = 0; i <= 15; ++i) {
    SCOPED_TRACE(i);
    const unsigned char* entry = RomDisk::Load(i);
    // Entries 0 to 15 share one layout: four 32-bit fields (a tag, width, height and a zero), then
    // width * height RGBA pixels.
    ASSERT_EQ(std::memcmp(entry, "RAW ", 4), 0);
    const int w = Raw32(entry, 1);
    const int h = Raw32(entry, 2);
    EXPECT_EQ(Raw32(entry, 3), 0);
    EXPECT_EQ(16 + w * h * 4, RomDisk::Size(i));
    int visible = 0;
    int opaque = 0;
    for (int p = 0; p < w * h; ++p) {
      const unsigned char* px = entry + 16 + 4 * p;
      // Colour is always white; each shape lives only in the alpha byte.
      EXPECT_TRUE(px[0] == 255 && px[1] == 255 && px[2] == 255) << p;
      visible += px[3] != 0;
      opaque += px[3] == 255;
    }
    EXPECT_GT(visible, 0);
    // Entry 0 is fully opaque. Entries 1 to 14 must leave some pixels transparent, and entry 15 is
    // only required to have some ink.
    if (i == 0) {
      EXPECT_EQ(opaque, w * h);
    } else if (i <= 14) {
      EXPECT_LT(visible, w * h);  // a shape, not a filled square
    }
  }
  // Entry 15 is the 256 x 128 sheet that the debug font's table indexes.
  EXPECT_EQ(Raw32(RomDisk::Load(15), 1), 256);
  EXPECT_EQ(Raw32(RomDisk::Load(15), 2), 128);
}

TEST_F(RomDiskTest, CursorIsA64PixelPng) {
  int w = 0;
  int h = 0;
  unsigned char* pixels = ReadPNGFile(RomDisk::Load(16), RomDisk::Size(16), &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  // Pixel (x, y) has its alpha at (y * 64 + x) * 4 + 3: column 1 of row 3 is opaque, and the
  // bottom-right pixel is clear.
  EXPECT_EQ(pixels[(3 * 64 + 1) * 4 + 3], 255);  // the arrow's tip at the top left
  EXPECT_EQ(pixels[(63 * 64 + 63) * 4 + 3], 0);
  MemoryManager::Free(pixels);
}

TEST_F(RomDiskTest, DebugFontTableMatchesItsSheet) {
  int tallest = 0;
  const unsigned char* sheet = RomDisk::Load(15) + 16;
  for (int c = kGeneralFontFirst; c <= kGeneralFontLast; ++c) {
    // Each glyph has a 4-byte record of x, y, width and height in the sheet. The cell must fit
    // inside 256 x 128 and have a positive width.
    const unsigned char* g = GeneralFontTable + 4 * (c - kGeneralFontFirst);
    SCOPED_TRACE(c);
    EXPECT_LE(g[0] + g[2], 256);
    EXPECT_LE(g[1] + g[3], 128);
    EXPECT_GT(g[2], 0);
    tallest = std::max<int>(tallest, g[3]);
    // Printable ASCII glyphs have ink inside their own cell.
    if (c > 32 && c < 127) {
      int ink = 0;
      for (int y = g[1]; y < g[1] + g[3]; ++y)
        for (int x = g[0]; x < g[0] + g[2]; ++x) ink += sheet[(y * 256 + x) * 4 + 3] != 0;
      EXPECT_GT(ink, 0);
    }
  }
  EXPECT_EQ(GeneralFontTable[4 * ('@' - 32) + 3], 13);
  // A tallest cell of 15 matches the line height of the older default font, which text_layout_test
  // also checks.
  EXPECT_EQ(tallest, 15);  // the overlay's line height
}
