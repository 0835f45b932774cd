// The GIF built-ins without a GL context: handles and the table's growth, the open errors and the refused
// sizes, the fixed palette, saving to the save area and into a buffer, and the quantiser's exact steps.
#include <gif_lib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "code/error.h"
#include "data/buffer_table.h"
#include "draw/gif_functions.h"
#include "draw/neu_quant.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/file_areas.h"
#include "support/value_cells.h"

namespace {

class GifFunctions : public ::testing::Test {
 protected:
  void SetUp() override { FINALIZE_Gifs(); }
  void TearDown() override {
    FINALIZE_Gifs();
    FreeAllBuffers();
  }
  static double Open(std::vector<double> values) {
    ArgList args;
    std::vector<RValue> cells = RealCells(values);
    RValue result = MakeUndefined();
    F_GifOpen(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    return result.val;
  }
};

TEST_F(GifFunctions, HandlesCountUpAndTheTableDoubles) {
  const std::vector<std::pair<double, int>> expected = {{0, 1}, {1, 2}, {2, 4}};
  for (const auto& [handle, capacity] : expected) {
    EXPECT_EQ(Open({64, 64}), handle);
    EXPECT_EQ(g_GifCount, capacity);
  }
  // A saved handle is free again and is the one the next open takes.
  EXPECT_GE(CallReal(F_GifSaveBuffer, {1}), 0.0);
  EXPECT_EQ(Open({8, 8}), 1.0);
  EXPECT_EQ(g_GifCount, 4);
}

TEST_F(GifFunctions, OpenRefusesMissingAndUnsafeDimensions) {
  double handle = 0;
  const std::string out = CaptureErrorOutput([&] { handle = Open({64}); });
  EXPECT_EQ(handle, -1.0);
  EXPECT_TRUE(IsLoggedReport(out, "gif_open: must specify dimensions for gif")) << out;
  for (const std::vector<double>& size : std::vector<std::vector<double>>{{-1, 10}, {10, -1}, {65536, 65536}})
    EXPECT_EQ(Open(size), -1.0) << size[0] << " x " << size[1];
  EXPECT_EQ(g_GifCount, 0);  // nothing was made for them
  EXPECT_EQ(CountBuffers(), 0);
}

TEST_F(GifFunctions, FixedPaletteLevelsAndMapping) {
  const uint8_t levels[8] = {15, 47, 79, 111, 143, 175, 207, 239};
  const uint8_t blues[4] = {31, 95, 159, 223};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      for (int k = 0; k < 4; ++k) {
        uint8_t r = 0, g = 0, b = 0;
        GifFixedPaletteColour(i * 32 + j * 4 + k, &r, &g, &b);
        ASSERT_EQ(r, levels[i]);
        ASSERT_EQ(g, levels[j]);
        ASSERT_EQ(b, blues[k]);
        // Each entry's own colour maps back onto it.
        ASSERT_EQ(GifFixedPaletteIndex(r | (g << 8) | (b << 16)), i * 32 + j * 4 + k);
      }
  EXPECT_EQ(GifFixedPaletteIndex(0x0000FF), 224);  // pure red
  EXPECT_EQ(GifFixedPaletteIndex(0xFF000000u), 0);  // alpha plays no part
  EXPECT_EQ(GifFixedPaletteIndex(0xFFFFFF), 255);
}

TEST_F(GifFunctions, BackgroundComesFromThePalette) {
  ASSERT_EQ(Open({64, 64, 0x0000FF}), 0.0);
  EXPECT_EQ(g_Gifs[0]->SBackGroundColor, 224);
  ASSERT_EQ(Open({64, 64}), 1.0);
  EXPECT_EQ(g_Gifs[1]->SBackGroundColor, 0);
  EXPECT_EQ(g_Gifs[1]->SColorMap->ColorCount, 256);
  EXPECT_EQ(g_Gifs[1]->SColorResolution, 8);
}

TEST_F(GifFunctions, BadHandlesAndMissingSurfacesAddNothing) {
  ASSERT_EQ(Open({16, 16}), 0.0);
  std::string out = CaptureErrorOutput([] {
    EXPECT_EQ(CallReal(F_GifAddSurface, {5, 0, 10}), -1.0);   // out of range
    EXPECT_EQ(CallReal(F_GifAddSurface, {-1, 0, 10}), -1.0);  // negative
    EXPECT_EQ(CallReal(F_GifAddSurface, {0, 999, 10}), -1.0);  // no such surface
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(g_Gifs[0]->ImageCount, 0);
  ASSERT_GE(CallReal(F_GifSaveBuffer, {0}), 0.0);
  EXPECT_EQ(CallReal(F_GifAddSurface, {0, 0, 10}), -1.0);  // freed
}

TEST_F(GifFunctions, SaveBufferGivesTheEncodedGifOnce) {
  ASSERT_EQ(Open({20, 10, 0x00FF00}), 0.0);
  const double buffer = CallReal(F_GifSaveBuffer, {0});
  ASSERT_GE(buffer, 0.0);
  EXPECT_EQ(CallReal(F_GifSaveBuffer, {0}), -1.0);
  EXPECT_EQ(CallReal(F_GifSaveBuffer, {7}), -1.0);
  IBuffer* b = GetIBuffer(static_cast<int>(buffer));
  ASSERT_NE(b, nullptr);
  const std::string bytes(reinterpret_cast<const char*>(b->m_pData), 6);
  EXPECT_EQ(bytes.substr(0, 3), "GIF");
  EXPECT_EQ(b->m_pData[6], 20);  // screen width
}

TEST_F(GifFunctions, SaveWritesTheFileAndFreesHandleAndBuffer) {
  FileAreas areas;
  ASSERT_EQ(Open({12, 7}), 0.0);
  ArgList args{MakeReal(0), Str("anim.gif")};
  RValue result = CallBuiltin(F_GifSave, args);
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(g_Gifs[0], nullptr);
  EXPECT_EQ(CountBuffers(), 0);
  const std::string bytes = areas.ReadSave("anim.gif");
  ASSERT_GE(bytes.size(), 13u + 768u + 1u);  // header, screen, the fixed palette, trailer
  EXPECT_EQ(bytes.substr(0, 3), "GIF");
  EXPECT_EQ(bytes[6], 12);
  EXPECT_EQ(bytes[8], 7);
  // The handle is free now: saving it again answers -1 and writes nothing.
  ArgList again{MakeReal(0), Str("again.gif")};
  result = CallBuiltin(F_GifSave, again);
  EXPECT_EQ(result.val, -1.0);
  EXPECT_FALSE(areas.SaveHas("again.gif"));
}

// The quantiser's steps.

TEST(NeuQuantSteps, SamplingStepAvoidsMultiplesOfThePixelCount) {
  const std::vector<std::pair<int, int>> cases = {
      {4096, 499}, {998, 491}, {499 * 491, 487}, {499 * 491 * 487, 503}, {503, 499}};
  for (const auto& [count, step] : cases) EXPECT_EQ(NeuQuant::SamplingStep(count), step) << count;
}

TEST(NeuQuantSteps, InitialNetworkAndNeighbourWeights) {
  std::vector<uint32_t> pixels(600, 0);
  NeuQuant quant(pixels.data(), 600, 30);
  EXPECT_EQ(quant.network(0)[0], 0.0);
  EXPECT_EQ(quant.network(1)[1], 255.0);
  EXPECT_EQ(quant.network(3)[2], 0.0);
  EXPECT_DOUBLE_EQ(quant.network(255)[0], 252 * 255.0 / 253);
  EXPECT_DOUBLE_EQ(quant.network(100)[1], 97 * 255.0 / 253);
  // Entry 10, radius 3, full rate: distance 1 moves all the way, distance 2 by 8/9, distance 3 not at all.
  const double before7 = quant.network(7)[0];
  const double before13 = quant.network(13)[0];
  const double before12 = quant.network(12)[0];
  quant.alterneigh(1.0, 3, 10, 200, 100, 50);
  EXPECT_DOUBLE_EQ(quant.network(9)[0], 200.0);
  EXPECT_DOUBLE_EQ(quant.network(11)[2], 50.0);
  EXPECT_DOUBLE_EQ(quant.network(12)[0], before12 - 8.0 / 9 * (before12 - 200));
  EXPECT_EQ(quant.network(7)[0], before7);
  EXPECT_EQ(quant.network(13)[0], before13);
  EXPECT_DOUBLE_EQ(quant.network(10)[0], 7 * 255.0 / 253);  // the winner itself is moved elsewhere
  // Next to the reserved entries the neighbourhood stops at entry 3.
  quant.alterneigh(1.0, 4, 3, 9, 9, 9);
  EXPECT_EQ(quant.network(2)[0], 255.0);
  EXPECT_DOUBLE_EQ(quant.network(4)[0], 9.0);
}

// A fixed 64 x 64 picture: smooth ramps with a diagonal band, a black block and a white line.
std::vector<uint32_t> FixedPicture() {
  std::vector<uint32_t> pixels(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t r = x * 4, g = y * 4, b = ((x + y) % 16) * 16;
      if (x < 8 && y < 8) r = g = b = 0;
      if (y == 40) r = g = b = 255;
      pixels[y * 64 + x] = 0xFF000000u | r | (g << 8) | (b << 16);
    }
  return pixels;
}

// Learns, then the sorted colour map as hex text (red, green, blue per entry).
std::string QuantisedPalette(NeuQuant* quant) {
  quant->learn();
  quant->fix();
  quant->inxbuild();
  std::string text;
  char hex[8];
  for (int n = 0; n < NeuQuant::kNetSize; ++n) {
    const int* e = quant->colormap(n);
    std::snprintf(hex, sizeof hex, "%02x%02x%02x", e[2], e[1], e[0]);
    text += hex;
  }
  return text;
}

// Recorded from the quantiser once; any change in its arithmetic shows here.
constexpr const char* kExpectedPalette =
    "0000000000000000000101010805040b07060e0907110b08140d0a160e0b180f0c1b110d1c120d1e130e20130e21140f"
    "22150f23160e45162824170e25170e2617112617112717114c182d501930441c22581c355a1c375c1d37431e1f2c1e0e"
    "5f1f3942201c2e200d622039a4207da6217ae321ba41221a30220d632337e423b89d2479652536a72578e125bc35260e"
    "38270e4127163f2714662835e428a8a2296ea329703a290ee329a63e2b0fe42ca48b2d79da2fb7e52fa2a3306769312e"
    "a43264e6339fa43562d535ba6a362a83377ee83a9ae83b98a23c57d13cbee63e95a34054e64092704323a344512744dd"
    "2147d52547d8764880e649886f4a1b1d4ace2f4adfc94ac2714a1d304bdf324bdf1b4ccae54c84ab4d4f764e1d6d4f82"
    "1a4fc6334fddc151c31b53c2e4547c6155897f561ead56483658d7e35878b859c683591e585b8c1f5dbc3d5dd8ad5d40"
    "e15e711f60b850609087601b3f61d6d7616bad623bb163c64964931f64b4d364694265d439669bae6639996a21b06a37"
    "416bcd1d6ba9a96dc6306da01f6da9b16d35296fa3d16f65a271222073a3c5775fb17829ae7a25be7a61b27e24b67e61"
    "9980d05181c5b88325b28320918563b4881c578ac27f8a64c18b257d8dd7608dc67f8ed6808ed6b68f166f8f658990d3"
    "8791d58d91d38591d66491c7c79323bc95177a96d07998cdcb98216e99c77099c87199c9779acb539a6bc09b15c39c16"
    "c59d18d29e21c89e1a769ec8cf9f1edaa027d2a21edaa3243da36ed6a51ed7a61ed7a71d34aa67d8ad1830ae652ab063"
    "29b85a2ec25323c64b1cce411bd23eb5d3d11ad53cb1d6cbbad6d3b2d7cbbbd8d2afdac541dc5d46dc61a9dcbd19dc35"
    "20dc3ca4ddb721dd3ca1deb3bbdecc6cdf824cdf6325df3e63df799ee0af31e04b56e06bbce0cc28e1405ae26d9ce2ab"
    "2de2452be34271e382bee3cb8fe59d93e5a096e6a285e69199e6a5c0e6ca7ce887dae9dfceead2d1ead6d6eadadbeae1"
    "ddeae3dfeae5e1ebe7e3ebe9c7eccac9eccce5ecebc3edc5e8edeeeceff1f3f2f7f5f4f9f7f7fafdfdfdfefefeffffff";

TEST(NeuQuantSteps, LearningIsExactAndRepeatable) {
  const std::vector<uint32_t> pixels = FixedPicture();
  NeuQuant first(pixels.data(), 64 * 64, 30);
  NeuQuant second(pixels.data(), 64 * 64, 30);
  const std::string palette = QuantisedPalette(&first);
  EXPECT_EQ(palette, QuantisedPalette(&second));
  EXPECT_EQ(palette, kExpectedPalette);
  // The reserved entries keep black, white and the first sampled pixel (the black block's corner).
  for (int n = 0; n < NeuQuant::kNetSize; ++n) {
    const int* e = first.colormap(n);
    if (e[3] == 0 || e[3] == 2) {
      EXPECT_TRUE(e[0] == 0 && e[1] == 0 && e[2] == 0) << e[3];
    }
    if (e[3] == 1) {
      EXPECT_TRUE(e[0] == 255 && e[1] == 255 && e[2] == 255);
    }
  }
  // Black and white pixels find exact entries; every pixel finds an entry near it.
  const int black = first.inxsearch(0, 0, 0);
  const int white = first.inxsearch(255, 255, 255);
  EXPECT_EQ(first.colormap(black)[1], 0);
  EXPECT_EQ(first.colormap(white)[0] + first.colormap(white)[1] + first.colormap(white)[2], 765);
  for (uint32_t p : {0u, 0xFFFFFFu}) {
    const int* e = first.colormap(first.inxsearch((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    EXPECT_TRUE(e[3] <= 2) << "reserved entry expected for " << p;
  }
}

TEST(NeuQuantSteps, FewColoursAreLearntClosely) {
  // Eight colours in bands of a 100 x 100 picture: each band's colour gets an entry close to it.
  const uint32_t colours[8] = {0x102030, 0x8040C0, 0x20E0A0, 0xC0C020, 0x4080F0, 0xF01010, 0x606060, 0x30A050};
  std::vector<uint32_t> pixels(100 * 100);
  for (int i = 0; i < 100 * 100; ++i) pixels[i] = colours[(i % 100) * 8 / 100];
  NeuQuant quant(pixels.data(), 100 * 100, 30);
  QuantisedPalette(&quant);
  for (uint32_t p : colours) {
    const int b = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, r = p & 0xFF;
    const int* e = quant.colormap(quant.inxsearch(b, g, r));
    EXPECT_LE(std::abs(e[0] - b) + std::abs(e[1] - g) + std::abs(e[2] - r), 3) << std::hex << p;
  }
}

}  // namespace
