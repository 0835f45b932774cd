// Colour words, box halving and BMP files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/bitmap32.h"
#include "gfx/color_word.h"
#include "gfx/image_bmp_file.h"
#include "gfx/image_halve.h"
#include "support/image_fixtures.h"
#include "support/recording_console.h"

using fixtures::Word;

TEST(ColourWords, ConvertAlphaClampsAndTruncates) {
  // The alpha is scaled by 255 and truncated: 0.5 gives 127.5 and so 127, 0.999 gives 254.7 and so
  // 254; NaN gives 255, and values outside 0 to 1 clamp.
  const struct {
    double alpha;
    int byte;
  } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 255}, {-1.0, 0}, {0.5, 127}, {1.0, 255}, {7.0, 255},
               {0.999, 254}};
  for (const auto& c : cases) EXPECT_EQ(ConvertAlpha(c.alpha), c.byte) << c.alpha;
}

TEST(ColourWords, PackingAndMerging) {
  // The packed word keeps alpha in the top byte, then red, green and blue.
  EXPECT_EQ(GR_RGBA_To_D3DColor(1, 2, 3, 4), 0x04010203u);
  EXPECT_EQ(GR_RGBA_To_D3DColor(0x101, 0x102, 0x103, 0x104), 0x04010203u);  // only low bytes survive
  // The colour's own top byte is replaced by the given alpha.
  EXPECT_EQ(GR_Color_To_D3DColor(0xAB123456u, 0x80), 0x80123456u);
  EXPECT_EQ(GR_D3DColor_Change_Alpha(0xFF010203u, 0), 0x00010203u);
  EXPECT_EQ(GR_D3DColor_To_Color(0xDEADBEEFu), 0xDEADBEEFu);
  EXPECT_EQ(GR_Color_Merge(0, 0xFFFFFF, 0.5f), 0x808080u);
  EXPECT_EQ(GR_Color_Merge(0xFF102030u, 0x00405060u, 0.0f), 0x102030u);  // alpha byte dropped
  EXPECT_EQ(GR_Color_Merge(0x000000u, 0x0000FFu, 2.0f), 0x0000FEu);     // amount not clamped: 510, low byte
  EXPECT_EQ(Graphics_Bitmap32::Color_Merge(0x000000u, 0x0A0A0Au, 0.25), 0x020202u);  // 2.5 rounds to even
}

TEST(HalfTexture, FourByFourInPlaceGivesTruncatedMeans) {
  std::vector<uint8_t> image(4 * 4 * 4);
  // i x 5 + (i & 3) gives each channel of each pixel a different value.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 5 + (i & 3));
  // The expected means come from this copy, since the halving writes over its own source.
  const std::vector<uint8_t> source = image;
  HalfTextureRGBA(2, 2, image.data(), 4, 4, image.data());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 4; ++k) {
        auto at = [&](int sx, int sy) { return source[(sy * 4 + sx) * 4 + k]; };
        // The shift truncates the mean of the four, as the halving must.
        const int mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) >> 2;
        EXPECT_EQ(image[(y * 2 + x) * 4 + k], mean) << x << "," << y << "," << k;
      }
}

TEST(HalfTexture, RgbAndDegenerateSizes) {
  ConsoleRecording console;
  std::vector<uint8_t> rgb = {0, 10, 20, 3, 13, 23, 1, 11, 21, 4, 14, 24};  // 2 x 2
  // Each channel of the one output pixel is the mean of four: (0 + 3 + 1 + 4) / 4 = 2, then 12 and
  // 22; the call also logs one debug line.
  HalfTextureRGB(1, 1, rgb.data(), 2, 2, rgb.data());
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), (std::vector<uint8_t>{2, 12, 22}));
  ASSERT_EQ(console.debug.messages.size(), 1u);
  EXPECT_EQ(console.debug.messages[0].rfind("HalfTextureRGB( 1, 1, 0x", 0), 0u);

  std::vector<uint8_t> untouched(16, 9);
  // A zero width or a negative height writes nothing.
  HalfTextureRGBA(0, 2, untouched.data(), 2, 2, untouched.data());
  HalfTextureRGBA(2, -1, untouched.data(), 2, 2, untouched.data());
  EXPECT_EQ(untouched, std::vector<uint8_t>(16, 9));
  // A destination as large as the source repeats the last column and row instead of reading past them.
  std::vector<uint8_t> same = {0, 0, 0, 0, 8, 8, 8, 8};
  std::vector<uint8_t> out(8);
  // Pixel 0 averages 0 and 8 to 4; pixel 1 has no right or lower neighbour and reads pixel 1 four
  // times, giving 8.
  HalfTextureRGBA(2, 1, out.data(), 2, 1, same.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{4, 4, 4, 4, 8, 8, 8, 8}));
}

TEST(CreateBmp, TwoByOneIsSixtyBytesBottomUp) {
  const uint32_t pixels[2][2] = {{Word(1, 2, 3, 9), Word(4, 5, 6, 9)}, {Word(7, 8, 9, 9), Word(10, 11, 12, 9)}};
  int length = 0;
  // 54 header bytes plus one 6-byte row of 24-bit pixels make 60; each source pixel is read 4
  // bytes apart and its fourth byte dropped.
  unsigned char* file = CreateBMP(pixels[0], 2, 1, &length, 4);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(length, 60);
  const std::vector<uint8_t> bytes(file, file + length);
  MemoryManager::Free(file);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  // Total size at offset 2, pixel data offset at 10 and info header size at 14.
  EXPECT_EQ(bytes[2], 60);
  EXPECT_EQ(bytes[10], 54);
  EXPECT_EQ(bytes[14], 40);
  EXPECT_EQ(bytes[18], 2);  // width
  EXPECT_EQ(bytes[22], 1);  // height, positive: bottom-up
  EXPECT_EQ(bytes[26], 1);  // planes
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(bytes[34], 6);  // image size
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  // Two rows: the last source row comes first; pixels 4 bytes apart, no output padding.
  file = CreateBMP(pixels[0], 2, 2, &length, 4);
  EXPECT_EQ(length, 54 + 12);
  EXPECT_EQ(std::vector<uint8_t>(file + 54, file + 66), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
  MemoryManager::Free(file);
  // A zero width gives no file and a length of 0.
  EXPECT_EQ(CreateBMP(pixels[0], 0, 1, &length, 4), nullptr);
  EXPECT_EQ(length, 0);
}
