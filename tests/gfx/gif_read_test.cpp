// GIF decoding: the transparent index, placement on the screen, colour tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/image_gif.h"
#include "support/image_fixtures.h"
#include "support/allocation_bound.h"

using fixtures::Word;

namespace {

// Hands ReadGIFFile a buffer of exactly the file's length and frees the result with
// MemoryManager::Free. On failure it returns an empty vector and leaves the sizes as ReadGIFFile
// left them.
std::vector<uint32_t> Decode(const fixtures::GifLayout& layout, int* width, int* height) {
  const std::string file = fixtures::MakeGif(layout);
  std::vector<char> exact(file.begin(), file.end());
  unsigned char* pixels = ReadGIFFile(exact.data(), static_cast<int>(exact.size()), width, height, false);
  std::vector<uint32_t> words = pixels != nullptr ? fixtures::Words(pixels, *width, *height) : std::vector<uint32_t>{};
  MemoryManager::Free(pixels);
  return words;
}

fixtures::GifLayout TwoByTwo() {
  fixtures::GifLayout layout;
  // Four table entries: red, green, blue and a grey 9. Indices 0, 1, 2, 1 decode to r, g, b, g.
  layout.globalTable = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
  layout.indices = {0, 1, 2, 1};
  return layout;
}

}  // namespace

TEST(GifRead, TransparencyComesFromTheLastControlBlockWithTheBit) {
  struct Case {
    const char* name;
    // By the cases, each pair is a flags byte and an index. Bit 0x01 makes that index's pixels
    // alpha 0 with their colour kept, and the last block with the bit wins. A later block lacking
    // the bit (0x04 here) leaves the earlier index transparent.
    std::vector<std::pair<uint8_t, uint8_t>> controls;
    std::vector<uint32_t> expected;
  };
  const uint32_t r = Word(255, 0, 0, 255), g = Word(0, 255, 0, 255), b = Word(0, 0, 255, 255);
  const Case cases[] = {
      {"none", {}, {r, g, b, g}},
      {"bit set", {{0x01, 1}}, {r, Word(0, 255, 0, 0), b, Word(0, 255, 0, 0)}},
      {"bit clear", {{0x00, 1}}, {r, g, b, g}},
      {"last wins", {{0x01, 1}, {0x01, 2}}, {r, g, Word(0, 0, 255, 0), g}},
      {"later block without the bit", {{0x01, 0}, {0x04, 2}}, {Word(255, 0, 0, 0), g, b, g}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::GifLayout layout = TwoByTwo();
    layout.controls = c.controls;
    int w = 0;
    int h = 0;
    EXPECT_EQ(Decode(layout, &w, &h), c.expected);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
  }
}

TEST(GifRead, SmallFirstImageIsPlacedOnTheScreen) {
  fixtures::GifLayout layout;
  layout.screenWidth = 4;
  layout.screenHeight = 3;
  layout.globalTable = {10, 20, 30, 40, 50, 60};
  layout.left = 1;
  layout.top = 1;
  layout.width = 2;
  layout.height = 1;
  layout.indices = {1, 0};
  int w = 0;
  int h = 0;
  const std::vector<uint32_t> words = Decode(layout, &w, &h);
  // The result is expected to be sized by the screen, not by the 2 x 1 image.
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 3);
  // The image at (1, 1) fills words 1 * 4 + 1 = 5 and 6. Every other word is expected to stay
  // zero, alpha included.
  std::vector<uint32_t> expected(12, 0);
  expected[5] = Word(40, 50, 60, 255);
  expected[6] = Word(10, 20, 30, 255);
  EXPECT_EQ(words, expected);
}

namespace {

// A 2 x 2 GIF with only a local table of two entries whose raster holds `indices` (written with an 8-bit
// code size, which an encoder would not do for a two-entry table, so indices past the table can occur).
std::string HandMadeGif(const std::vector<int>& indices) {
  std::string gif = "GIF89a";
  gif += std::string("\x02\x00\x02\x00\x00\x00\x00", 7);           // screen 2 x 2, no global table
  gif += std::string("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x80", 10);  // image 2 x 2, local table of 2
  gif += std::string("\x01\x02\x03\x04\x05\x06", 6);
  gif += '\x08';  // code size 8: clear 256, end 257, 9-bit codes
  std::vector<int> codes = {256};
  codes.insert(codes.end(), indices.begin(), indices.end());
  codes.push_back(257);
  std::string data;
  uint32_t bits = 0;
  int count = 0;
  // Codes are packed 9 bits each, lowest bit first. For example, 256 emits byte 0x00 and leaves
  // its top bit pending; the next code 0 is shifted up by 1, making 10 bits, and byte 0x01 goes
  // out with 2 bits left.
  for (int code : codes) {
    bits |= static_cast<uint32_t>(code) << count;
    count += 9;
    while (count >= 8) {
      data += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  }
  // Flushes the last partial byte.
  if (count > 0) data += static_cast<char>(bits & 0xFF);
  // Everything goes in one sub-block behind a length byte. Four indices plus two codes are 54
  // bits, so 7 bytes, well under 255.
  gif += static_cast<char>(data.size());
  gif += data;
  // A zero-length sub-block ends the raster, and ';' ends the file.
  gif += '\0';
  gif += ';';
  return gif;
}

}  // namespace

TEST(GifRead, LocalTableAndIndicesPastTheTable) {
  const std::string file = HandMadeGif({0, 1, 7, 200});
  std::vector<char> exact(file.begin(), file.end());
  int w = 0;
  int h = 0;
  unsigned char* pixels = ReadGIFFile(exact.data(), static_cast<int>(exact.size()), &w, &h, false);
  ASSERT_NE(pixels, nullptr);
  // The indices 7 and 200 lie past the two-entry table and are expected to decode as opaque black.
  EXPECT_EQ(fixtures::Words(pixels, w, h),
            (std::vector<uint32_t>{Word(1, 2, 3, 255), Word(4, 5, 6, 255), Word(0, 0, 0, 255), Word(0, 0, 0, 255)}));
  MemoryManager::Free(pixels);
}

TEST(GifRead, DamagedDataGivesNullAndLeavesTheSize) {
  const std::string file = fixtures::MakeGif(TwoByTwo());
  // The cuts fall at 0 bytes, mid-signature, right after the 6-byte signature and 7-byte screen
  // descriptor, and at half the file. Each must give null without writing the sizes.
  for (size_t n : {size_t{0}, size_t{3}, size_t{13}, file.size() / 2}) {
    std::vector<char> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    int w = -3;
    int h = -3;
    EXPECT_EQ(ReadGIFFile(cut.data(), static_cast<int>(n), &w, &h, false), nullptr) << n;
    EXPECT_EQ(w, -3);
  }
}

TEST(GifRead, InterlacedRowsComeBackInScreenOrder) {
  fixtures::GifLayout layout;
  layout.screenWidth = 1;
  layout.screenHeight = 8;
  layout.globalTable = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7};
  layout.width = 1;
  layout.height = 8;
  layout.interlaced = true;
  layout.indices = {0, 4, 2, 6, 1, 3, 5, 7};  // rows 0 | 4 | 2, 6 | 1, 3, 5, 7: the four passes
  int w = 0;
  int h = 0;
  const std::vector<uint32_t> words = Decode(layout, &w, &h);
  ASSERT_EQ(words.size(), 8u);
  // Table entry y is grey y, so screen row y must hold Word(y, y, y, 255) once the passes are
  // undone.
  for (uint32_t y = 0; y < 8; ++y) EXPECT_EQ(words[y], Word(y, y, y, 255)) << y;
}

TEST(GifRead, LaterImagesAreCheckedButOnlyTheFirstIsShown) {
  fixtures::GifLayout layout = TwoByTwo();
  // Two more 2 x 2 images follow the first, but the result is expected to hold only the first
  // one's pixels.
  layout.moreImages = {{3, 3, 3, 3}, {2, 2, 2, 2}};
  int w = 0;
  int h = 0;
  const uint32_t r = Word(255, 0, 0, 255), g = Word(0, 255, 0, 255), b = Word(0, 0, 255, 255);
  EXPECT_EQ(Decode(layout, &w, &h), (std::vector<uint32_t>{r, g, b, g}));

  // The last image cut short fails the whole read.
  std::string file = fixtures::MakeGif(layout);
  // Dropping the last 6 bytes cuts into the final image's data.
  file.resize(file.size() - 6);
  std::vector<char> exact(file.begin(), file.end());
  w = h = -3;
  EXPECT_EQ(ReadGIFFile(exact.data(), static_cast<int>(exact.size()), &w, &h, false), nullptr);
  EXPECT_EQ(w, -3);
}

TEST(GifRead, SizesTheFileCannotHoldAreRefusedBeforeAnythingIsAllocated) {
  // The 2 x 2 file: its screen size at bytes 6 and 8, its image's at 30 and 32 (after the 12-byte table).
  const std::string file = fixtures::MakeGif(TwoByTwo());
  // The separator sits at 6 signature + 7 screen descriptor + 12 table = 25, so the image's size
  // fields are at 30 and 32.
  ASSERT_EQ(file[25], ',');
  const auto withSizes = [&](size_t at, uint16_t width, uint16_t height) {
    std::string f = file;
    f[at] = static_cast<char>(width & 0xFF);
    f[at + 1] = static_cast<char>(width >> 8);
    f[at + 2] = static_cast<char>(height & 0xFF);
    f[at + 3] = static_cast<char>(height >> 8);
    return f;
  };
  struct Case {
    const char* label;
    std::string file;
  } const cases[] = {
      // Before, a 1.6 GB screen was made around the 2 x 2 image and given back.
      {"screen of 20000 x 20000", withSizes(6, 20000, 20000)},
      // Before, 900 MB of indices were allocated for an image of a few bytes of data.
      {"image of 30000 x 30000", withSizes(30, 30000, 30000)},
      {"largest screen", withSizes(6, 65535, 65535)},
  };
  for (const Case& c : cases) {
    // The read runs under a 64 << 20 byte bound. A 20000 x 20000 screen at 4 bytes a pixel would
    // need 1.6e9 bytes, far above it.
    const int status = RunWithAllocationBound(64u << 20, [&] {
      std::vector<char> exact(c.file.begin(), c.file.end());
      int w = -3;
      int h = -3;
      unsigned char* pixels = ReadGIFFile(exact.data(), static_cast<int>(exact.size()), &w, &h, false);
      // Each case must be refused with null and leave the sizes untouched.
      EXPECT_EQ(pixels, nullptr);
      EXPECT_EQ(w, -3);
      MemoryManager::Free(pixels);
    });
    EXPECT_EQ(status, 0) << c.label;
  }
}
