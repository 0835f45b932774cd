// PVRTC and ETC1 decompression on hand-made blocks.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/image_etc1.h"
#include "gfx/image_pvrtc.h"
#include "support/image_fixtures.h"

using fixtures::Word;

namespace {

// Colour word of a block: opaque A (RGB 5-5-4) and opaque B (RGB 5-5-5) and the mode flag.
uint32_t Colours(int ar, int ag, int ab4, int br, int bg, int bb, bool mode) {
  return 0x80000000u | uint32_t(br) << 26 | uint32_t(bg) << 21 | uint32_t(bb) << 16 | 0x8000u | uint32_t(ar) << 10 |
         uint32_t(ag) << 5 | uint32_t(ab4) << 1 | (mode ? 1u : 0u);
}

int Widen5(int v) { return v << 3 | v >> 2; }

struct Block {
  uint32_t modulation;
  uint32_t colours;
};

// Blocks given in storage order.
std::vector<uint8_t> Data(const std::vector<Block>& blocks) {
  std::vector<uint8_t> data;
  for (const Block& b : blocks)
    for (uint32_t word : {b.modulation, b.colours})
      for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(word >> (8 * i)));
  return data;
}

std::vector<uint32_t> Pvrtc(const std::vector<Block>& blocks, bool twoBit, int width, int height) {
  const std::vector<uint8_t> data = Data(blocks);
  std::vector<unsigned char> out(static_cast<size_t>(width) * height * 4);
  EXPECT_EQ(PVRTDecompressPVRTC(data.data(), twoBit ? 1 : 0, width, height, out.data()), static_cast<int>(data.size()));
  return fixtures::Words(out.data(), width, height);
}

}  // namespace

TEST(Pvrtc, ModulationWeightsMixColoursAandB) {
  // Every block the same: A pure red, B pure blue. Row 0 of each block: values 0, 3, 1, 2.
  const uint32_t colours = Colours(31, 0, 0, 0, 0, 31, false);
  const uint32_t modulation = 0u | 3u << 2 | 1u << 4 | 2u << 6;
  const std::vector<uint32_t> px = Pvrtc(std::vector<Block>(4, {modulation, colours}), false, 8, 8);
  EXPECT_EQ(px[0], Word(255, 0, 0, 255));                 // weight 0: A exactly
  EXPECT_EQ(px[1], Word(0, 0, 255, 255));                 // weight 8: B exactly
  EXPECT_EQ(px[2], Word((255 * 5) >> 3, 0, (255 * 3) >> 3, 255));  // weight 3
  EXPECT_EQ(px[3], Word((255 * 3) >> 3, 0, (255 * 5) >> 3, 255));  // weight 5
  EXPECT_EQ(px[8 * 4 + 5], Word(0, 0, 255, 255));         // pixel (1, 0) of block (1, 1)
}

TEST(Pvrtc, PunchThroughValueTwoIsTransparent) {
  const uint32_t colours = Colours(31, 0, 0, 0, 0, 31, true);
  const uint32_t modulation = 0u | 3u << 2 | 1u << 4 | 2u << 6;
  const std::vector<uint32_t> px = Pvrtc(std::vector<Block>(4, {modulation, colours}), false, 8, 8);
  EXPECT_EQ(px[0], Word(255, 0, 0, 255));
  EXPECT_EQ(px[1], Word(0, 0, 255, 255));
  EXPECT_EQ(px[2], Word(127, 0, 127, 255));  // value 1: weight 4
  EXPECT_EQ(px[3], Word(127, 0, 127, 0));    // value 2: weight 4, alpha 0
}

TEST(Pvrtc, EdgesInterpolateWithTheWrappedNeighbour) {
  // Left column of blocks: A red 0; right column: A red 16. Storage order (0,0), (0,1), (1,0), (1,1).
  const Block left{0, Colours(0, 0, 0, 0, 0, 0, false)};
  const Block right{0, Colours(16, 0, 0, 0, 0, 0, false)};
  const std::vector<uint32_t> px = Pvrtc({left, left, right, right}, false, 8, 8);
  auto red = [&](int x, int y) { return static_cast<int>(px[y * 8 + x] & 0xFF); };
  EXPECT_EQ(red(2, 2), 0);                 // centre of a left block
  EXPECT_EQ(red(6, 2), Widen5(16));        // centre of a right block
  EXPECT_EQ(red(0, 2), 64 + 2);            // halfway to the wrapped right-hand block: 16 x 8 / 16 x 16 = 128
  EXPECT_EQ(red(7, 2), 96 + 3);            // a quarter of the way back into the wrapped left block
  EXPECT_EQ(red(0, 0), red(0, 4));         // rows wrap the same way
}

TEST(Pvrtc, BlocksAreStoredInTwiddledOrder) {
  std::vector<Block> blocks;
  for (int i = 0; i < 4; ++i) blocks.push_back({0, Colours(4 * i + 1, 0, 0, 0, 0, 0, false)});
  const std::vector<uint32_t> px = Pvrtc(blocks, false, 8, 8);
  auto storedAt = [&](int x, int y) { return ((px[y * 8 + x] & 0xFF) >> 3) / 4; };  // inverse of 4i + 1
  EXPECT_EQ(storedAt(2, 2), 0);
  EXPECT_EQ(storedAt(2, 6), 1);  // block (0, 1)
  EXPECT_EQ(storedAt(6, 2), 2);  // block (1, 0)
  EXPECT_EQ(storedAt(6, 6), 3);
}

TEST(Pvrtc, TwoBitImages) {
  const uint32_t plain = Colours(31, 0, 0, 0, 0, 31, false);
  // One bit a pixel: pixel (1, 0) and (7, 3) set.
  std::vector<uint32_t> px = Pvrtc(std::vector<Block>(4, {1u << 1 | 1u << 31, plain}), true, 16, 8);
  EXPECT_EQ(px[0], Word(255, 0, 0, 255));
  EXPECT_EQ(px[1], Word(0, 0, 255, 255));
  EXPECT_EQ(px[3 * 16 + 7], Word(0, 0, 255, 255));
  EXPECT_EQ(px[3 * 16 + 6], Word(255, 0, 0, 255));

  // Checkerboard: stored pixels of rows 0 and 2 weigh 8, of rows 1 and 3 weigh 0. Pixel (0, 1) has no bits
  // of its own: averaged vertically it is B, horizontally A.
  const uint32_t interpolated = Colours(31, 0, 0, 0, 0, 31, true);
  px = Pvrtc(std::vector<Block>(4, {0x00FF00FFu, interpolated}), true, 16, 8);
  EXPECT_EQ(px[16], Word(0, 0, 255, 255));
  EXPECT_EQ(px[0], Word(0, 0, 255, 255));  // stored, row 0
  px = Pvrtc(std::vector<Block>(4, {0x00EF00FFu, interpolated}), true, 16, 8);
  EXPECT_EQ(px[16], Word(255, 0, 0, 255));
}

TEST(Pvrtc, SizesThatAreNotPowersOfTwoAreRefused) {
  std::vector<uint8_t> data(64);
  std::vector<unsigned char> out(12 * 8 * 4, 0xEE);
  EXPECT_EQ(PVRTDecompressPVRTC(data.data(), 0, 12, 8, out.data()), 0);
  EXPECT_EQ(out[0], 0xEE);
  // Small images decode the minimum 2 x 2 grid.
  std::vector<unsigned char> small(4 * 4 * 4);
  EXPECT_EQ(PVRTDecompressPVRTC(data.data(), 0, 4, 4, small.data()), 32);
}

TEST(Etc1, OneColourBlockDecodesOpaque) {
  // Individual mode, both halves 0xA, 0x5, 0x3; table 0; every pixel index 0 (+2).
  const uint8_t block[8] = {0xAA, 0x55, 0x33, 0x00, 0, 0, 0, 0};
  std::vector<unsigned char> out(4 * 4 * 4);
  EXPECT_EQ(PVRTDecompressETC(block, 4, 4, out.data(), 0), 8);
  for (uint32_t word : fixtures::Words(out.data(), 4, 4)) EXPECT_EQ(word, Word(0xAA + 2, 0x55 + 2, 0x33 + 2, 255));
}

TEST(Etc1, DifferentialModeFlipAndModifiers) {
  // Differential: red 16 with delta -1, green 8 with +0, blue 4 with +3; tables 0 and 1; flip set (halves
  // are the top and bottom rows). Pixel (0, 0) has index 3 (-large), pixel (1, 2) index 1 (+large).
  const uint8_t high[4] = {16 << 3 | 7, 8 << 3 | 0, 4 << 3 | 3, 0 << 5 | 1 << 2 | 2 | 1};
  const int p00 = 0;          // x 0, y 0
  const int p12 = 1 * 4 + 2;  // x 1, y 2
  const uint32_t msb = 1u << p00;
  const uint32_t lsb = 1u << p00 | 1u << p12;
  const uint8_t block[8] = {high[0], high[1], high[2], high[3],
                            uint8_t(msb >> 8), uint8_t(msb), uint8_t(lsb >> 8), uint8_t(lsb)};
  std::vector<unsigned char> out(4 * 4 * 4);
  PVRTDecompressETC(block, 4, 4, out.data(), 0);
  const std::vector<uint32_t> px = fixtures::Words(out.data(), 4, 4);
  const int r1 = Widen5(16), g1 = Widen5(8), b1 = Widen5(4);
  const int r2 = Widen5(15), g2 = Widen5(8), b2 = Widen5(7);
  EXPECT_EQ(px[0], Word(r1 - 8, g1 - 8, b1 - 8, 255));
  EXPECT_EQ(px[1], Word(r1 + 2, g1 + 2, b1 + 2, 255));
  EXPECT_EQ(px[2 * 4 + 1], Word(r2 + 17, g2 + 17, b2 + 17, 255));
  EXPECT_EQ(px[3 * 4 + 3], Word(r2 + 5, g2 + 5, b2 + 5, 255));
}

TEST(Etc1, ImagesSmallerThanABlockAreCutOut) {
  const uint8_t block[8] = {0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0};
  std::vector<unsigned char> out(2 * 1 * 4 + 4, 0xEE);
  EXPECT_EQ(PVRTDecompressETC(block, 2, 1, out.data(), 0), 8);
  EXPECT_EQ(fixtures::Words(out.data(), 2, 1), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));
  EXPECT_EQ(out[8], 0xEE);
}
