// GIF decoding: the transparent index, placement on the screen, colour tables.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory_manager.h"
#include "gfx/image_gif.h"
#include "image_fixtures.h"

using fixtures::Word;

namespace {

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
  layout.globalTable = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
  layout.indices = {0, 1, 2, 1};
  return layout;
}

}  // namespace

TEST(GifRead, TransparencyComesFromTheLastControlBlockWithTheBit) {
  struct Case {
    const char* name;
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
  ASSERT_EQ(w, 4);
  ASSERT_EQ(h, 3);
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
  for (int code : codes) {
    bits |= static_cast<uint32_t>(code) << count;
    count += 9;
    while (count >= 8) {
      data += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) data += static_cast<char>(bits & 0xFF);
  gif += static_cast<char>(data.size());
  gif += data;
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
  EXPECT_EQ(fixtures::Words(pixels, w, h),
            (std::vector<uint32_t>{Word(1, 2, 3, 255), Word(4, 5, 6, 255), Word(0, 0, 0, 255), Word(0, 0, 0, 255)}));
  MemoryManager::Free(pixels);
}

TEST(GifRead, DamagedDataGivesNullAndLeavesTheSize) {
  const std::string file = fixtures::MakeGif(TwoByTwo());
  for (size_t n : {size_t{0}, size_t{3}, size_t{13}, file.size() / 2}) {
    std::vector<char> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    int w = -3;
    int h = -3;
    EXPECT_EQ(ReadGIFFile(cut.data(), static_cast<int>(n), &w, &h, false), nullptr) << n;
    EXPECT_EQ(w, -3);
  }
}
