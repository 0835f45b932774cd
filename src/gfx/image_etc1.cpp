// ETC1 block decompression.
#include "gfx/image_etc1.h"

#include <algorithm>
#include <cstdint>

namespace {

// For each table index, the small and large modifier magnitudes; a pixel's low index bit picks the
// column and its high bit the sign.
constexpr int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

int Clamp8(int v) { return std::clamp(v, 0, 255); }

// The two base colours of a block: index 0 the first sub-block's, 1 the second's.
void BaseColours(uint32_t high, int base[2][3]) {
  // With bit 1 clear (individual mode), each channel has two 4-bit values, widened by repeating
  // the nibble, so 0xA becomes 0xAA.
  if ((high & 2u) == 0) {
    for (int c = 0; c < 3; ++c) {
      const int shift = 28 - 8 * c;
      const int first = static_cast<int>(high >> shift & 0xF);
      const int second = static_cast<int>(high >> (shift - 4) & 0xF);
      base[0][c] = first << 4 | first;
      base[1][c] = second << 4 | second;
    }
    return;
  }
  for (int c = 0; c < 3; ++c) {
    const int shift = 27 - 8 * c;
    const int first = static_cast<int>(high >> shift & 0x1F);
    int delta = static_cast<int>(high >> (shift - 3) & 0x7);
    // The 3-bit delta is signed, so 5 becomes -3; a first value of 2 then gives a second of 31
    // after the 5-bit wrap, which widens to 255.
    if (delta >= 4) delta -= 8;
    const int second = (first + delta) & 0x1F;
    base[0][c] = first << 3 | first >> 2;
    base[1][c] = second << 3 | second >> 2;
  }
}

void DecodeBlock(const uint8_t* block, uint8_t pixels[4][4][4]) {
  const uint32_t high = static_cast<uint32_t>(block[0]) << 24 | static_cast<uint32_t>(block[1]) << 16 |
                        static_cast<uint32_t>(block[2]) << 8 | block[3];
  const uint32_t low = static_cast<uint32_t>(block[4]) << 24 | static_cast<uint32_t>(block[5]) << 16 |
                       static_cast<uint32_t>(block[6]) << 8 | block[7];
  int base[2][3];
  BaseColours(high, base);
  const int table[2] = {static_cast<int>(high >> 5 & 7), static_cast<int>(high >> 2 & 7)};
  const bool flip = (high & 1u) != 0;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) {
      // Index bits run down each column first: pixel x 1, y 2 uses bit 6, with its high bit at 22.
      const int bit = x * 4 + y;
      // Without flip the sub-blocks are the left and right 2 x 4 halves; with flip they are the
      // top and bottom 4 x 2 halves.
      const int sub = flip ? (y >= 2) : (x >= 2);
      const int msb = static_cast<int>(low >> (16 + bit) & 1u);
      const int lsb = static_cast<int>(low >> bit & 1u);
      const int magnitude = kModifiers[table[sub]][lsb];
      const int modifier = msb != 0 ? -magnitude : magnitude;
      for (int c = 0; c < 3; ++c) pixels[y][x][c] = static_cast<uint8_t>(Clamp8(base[sub][c] + modifier));
      pixels[y][x][3] = 255;
    }
}

}  // namespace

int PVRTDecompressETC(const void* data, int width, int height, unsigned char* out, int) {
  if (data == nullptr || out == nullptr || width <= 0 || height <= 0) return 0;
  const auto* blocks = static_cast<const uint8_t*>(data);
  const int blocksX = (width + 3) / 4;
  const int blocksY = (height + 3) / 4;
  uint8_t pixels[4][4][4];
  for (int by = 0; by < blocksY; ++by)
    for (int bx = 0; bx < blocksX; ++bx) {
      // Edge blocks are decoded whole, but only the pixels inside width x height are copied out.
      DecodeBlock(blocks + (static_cast<size_t>(by) * blocksX + bx) * 8, pixels);
      for (int y = 0; y < 4 && by * 4 + y < height; ++y)
        for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
          std::copy_n(pixels[y][x], 4, out + (static_cast<size_t>(by * 4 + y) * width + bx * 4 + x) * 4);
    }
  // For 5 x 5 pixels this is 2 x 2 blocks, 32 bytes.
  return blocksX * blocksY * 8;
}
