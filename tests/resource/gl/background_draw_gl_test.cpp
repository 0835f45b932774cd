// Backgrounds drawn in a headless context: each draw variant shows the same pixels whether the image is a
// texture of its own or a page entry, a colour image draws its colour, and a stretched draw of height 0 draws
// nothing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/bitmap_loader.h"
#include "gfx/bitmap32.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/gl/surface_gl_fixture.h"
#include "gfx/render_setters.h"
#include "gfx/texture_table.h"
#include "resource/background.h"
#include "resource/background_functions.h"
#include "room/room_display.h"
#include "support/builtin_call.h"
#include "support/gl_readback.h"
#include "support/value_cells.h"

namespace {

constexpr int kImage = 32;
constexpr int kPage = 64;

// Four quadrants: red, green, blue and white, opaque.
uint32_t QuadrantPixel(int x, int y) {
  static constexpr uint32_t kColours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
  return kColours[(y >= kImage / 2 ? 2 : 0) + (x >= kImage / 2 ? 1 : 0)];
}

class BackgroundDrawGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    Background_Init();
    // Nearest texels: the page's neighbouring pixels never bleed in.
    GR_D3D_Set_Texture_Interpolation(false);
    // The page: the image at (16, 16), the rest a colour no draw should show.
    std::vector<uint32_t> pagePixels(kPage * kPage, 0xFF808080u);
    std::vector<uint32_t> imagePixels;
    for (int y = 0; y < kImage; ++y)
      for (int x = 0; x < kImage; ++x) {
        pagePixels[(y + 16) * kPage + x + 16] = QuadrantPixel(x, y);
        imagePixels.push_back(QuadrantPixel(x, y));
      }
    page = GR_Texture_Create_And_Fill(kPage, kPage, reinterpret_cast<uint8_t*>(pagePixels.data()),
                                      static_cast<int64_t>(pagePixels.size()) * 4);
    ASSERT_GE(page, 0);
    entry = {16, 16, kImage, kImage, 0, 0, kImage, kImage, kImage, kImage, static_cast<int16_t>(page)};
    onPage.m_pTPE = &entry;
    onPage.m_width = onPage.m_height = kImage;
    // The own-texture image: a background made from the pixels, its texture used without an entry.
    IBitmapLoader* loader = IBitmapLoader::Create(imagePixels.data(), kImage, kImage);
    IBitmap* image = loader->Create(0);
    maker.CreateFromBitmap(image, false, false, true, true);
    delete image;
    delete loader;
    ASSERT_GE(maker.m_texture, 0);
    ownTexture.m_texture = maker.m_texture;
    ownTexture.m_width = ownTexture.m_height = kImage;
    Clear();
  }
  void TearDown() override {
    onPage.m_pTPE = nullptr;
    ownTexture.m_texture = -1;  // the maker's
    maker.Clear();
    Background_Init();
    BatchGLTest::TearDown();
  }

  static void Clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  static RgbaImage Drawn(const std::function<void()>& draw) {
    Clear();
    draw();
    Graphics::Flush();
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }

  int page = -1;
  QJTPageEntry entry{};
  CBackground onPage, ownTexture, maker;
};

bool SamePixels(const RgbaImage& a, const RgbaImage& b) {
  for (int y = 0; y < kGLTestHeight; ++y)
    for (int x = 0; x < kGLTestWidth; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        ADD_FAILURE() << "first difference at " << x << "," << y << ": " << int(a.Pixel(x, y)[0]) << " "
                      << int(a.Pixel(x, y)[1]) << " " << int(a.Pixel(x, y)[2]) << " against " << int(b.Pixel(x, y)[0])
                      << " " << int(b.Pixel(x, y)[1]) << " " << int(b.Pixel(x, y)[2]);
        return false;
      }
  return true;
}

constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

TEST_F(BackgroundDrawGL, EveryVariantDrawsAlikeFromItsOwnTextureAndFromAPageEntry) {
  struct Case {
    const char* what;
    std::function<void(CBackground&)> draw;
    int x, y;                     // a pixel the draw must cover
    std::array<uint8_t, 4> shows;  // and its colour there
  } cases[] = {
      {"simple", [](CBackground& b) { b.DrawSimple(10, 20); }, 10 + 20, 20 + 4, kGreen},
      {"scaled and turned",
       [](CBackground& b) { b.Draw(100, 100, 2.0f, 1.5f, 90.0f, 0xFFFFFF, 1.0f); }, 100 + 4, 100 - 4, kRed},
      {"part", [](CBackground& b) { b.DrawPart(8, 8, 16, 16, 50, 60, 2.0f, 2.0f, 0xFFFFFF, 1.0f); }, 50 + 24,
       60 + 24, kWhite},
      {"general with corner colours",
       [](CBackground& b) {
         b.DrawGeneral(0, 0, 32, 32, 40, 40, 3.0f, 3.0f, 0.0f, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, 1.0f);
       },
       40 + 2, 40 + 2, kRed},
      {"tiled", [](CBackground& b) { b.DrawTiled(5, 7, 1.0f, 1.0f, true, true, 0, 0, 256, 256, 0xFFFFFF, 1.0f); },
       5 + 32 * 3 + 20, 7 + 32 * 2 + 20, kWhite},
  };
  g_roomExtents = tagQJRECT{0, 0, kGLTestWidth, kGLTestHeight};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RgbaImage own = Drawn([&] { c.draw(ownTexture); });
    const RgbaImage paged = Drawn([&] { c.draw(onPage); });
    // (Corner colours shade the general draw slightly everywhere.)
    for (int channel = 0; channel < 4; ++channel) EXPECT_NEAR(paged.Pixel(c.x, c.y)[channel], c.shows[channel], 8);
    EXPECT_TRUE(SamePixels(own, paged));
  }
}

TEST_F(BackgroundDrawGL, ColourImagesDrawTheirColourAndEmptyStretchesDrawNothing) {
  RValue result{};
  RValue args[3] = {};
  args[0].kind = args[1].kind = args[2].kind = VALUE_REAL;
  args[0].val = 100;
  args[1].val = 50;
  args[2].val = 0x0000FF;
  F_BackgroundCreateColor(result, nullptr, nullptr, 3, args);
  CBackground* red = Background_Data(static_cast<int>(result.val));
  ASSERT_NE(red, nullptr);
  const RgbaImage drawn = Drawn([&] { red->DrawSimple(20, 30); });
  EXPECT_EQ(drawn.Pixel(20, 30), kRed);
  EXPECT_EQ(drawn.Pixel(119, 79), kRed);
  EXPECT_EQ(drawn.Pixel(120, 30), kBlack);
  EXPECT_EQ(drawn.Pixel(20, 80), kBlack);

  const RgbaImage stretched = Drawn([&] { red->DrawStretched(0, 0, 10, 20, 0xFFFFFF, 1.0f); });
  EXPECT_EQ(stretched.Pixel(9, 19), kRed);
  EXPECT_EQ(stretched.Pixel(10, 5), kBlack);
  for (const auto& [w, h] : {std::pair{10.0f, 0.0f}, std::pair{0.0f, 10.0f}, std::pair{-5.0f, 10.0f}}) {
    const RgbaImage none = Drawn([&] { red->DrawStretched(0, 0, w, h, 0xFFFFFF, 1.0f); });
    EXPECT_EQ(none.Pixel(0, 0), kBlack);
    EXPECT_EQ(none.Pixel(2, 2), kBlack);
  }
}

// Backgrounds grabbed from the window and from surfaces: the current argument lists and the older ones.
class BackgroundGrabGL : public SurfaceGLTest {
 protected:
  void SetUp() override {
    SurfaceGLTest::SetUp();
    Background_Init();
    g_roomExtents = tagQJRECT{0, 0, kGLTestWidth, kGLTestHeight};
  }
  void TearDown() override {
    Background_Init();
    SurfaceGLTest::TearDown();
  }
  // A rectangle of the current target: opaque red at the top-left 4 x 4, the rest of the 8 x 8 cleared to blue
  // with alpha 0.
  static void Paint() {
    GR_Draw_Clear(0xFF0000u);
    GR_Draw_Rectangle_Ext(0, 0, 3, 3, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, false);
    Graphics::Flush();
  }
  static double Call(BuiltinRoutine routine, std::vector<RValue> values) {
    RValue result = MakeUndefined();
    routine(result, nullptr, nullptr, static_cast<int>(values.size()), values.data());
    for (RValue& v : values) FREE_RValue(&v);
    const double answer = result.val;
    FREE_RValue(&result);
    return answer;
  }
  static uint32_t PixelOf(const CBackground* b, int x, int y) {
    return b->m_pBitmap->GetData()->pixels[y * b->m_pBitmap->GetWidth() + x];
  }
};

TEST_F(BackgroundGrabGL, ScreenGrabsTellTheOlderListByItsPreloadArgument) {
  Paint();
  // Current list: remove-back 0 keeps the grab's own alpha, nothing preloaded.
  const int kept = static_cast<int>(Call(F_BackgroundCreateFromScreen,
                                         {Real(0), Real(0), Real(8), Real(8), Real(0), Real(0)}));
  const CBackground* b = Background_Data(kept);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->m_pBitmap, nullptr);
  EXPECT_EQ(b->GetWidth(), 8);
  EXPECT_EQ(PixelOf(b, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(b, 6, 6), 0x00FF0000u);
  EXPECT_FALSE(b->GetTransparent() || b->GetPreload());
  // Older list: the seventh argument preloads; remove-back takes the bottom-left colour away.
  const int removed = static_cast<int>(Call(F_BackgroundCreateFromScreen,
                                            {Real(0), Real(0), Real(8), Real(8), Real(1), Real(0), Real(1)}));
  b = Background_Data(removed);
  ASSERT_NE(b->m_pBitmap, nullptr);
  EXPECT_TRUE(b->GetTransparent() && b->GetPreload());
  EXPECT_EQ(PixelOf(b, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(b, 6, 6) >> 24, 0u);
  EXPECT_EQ(PixelOf(b, 6, 1), 0x00FF0000u);  // opaque blue, then taken away as the bottom-left colour
  // A rectangle outside the room area grabs nothing, yet answers its new, empty background.
  const int none = static_cast<int>(Call(F_BackgroundCreateFromScreen,
                                         {Real(kGLTestWidth), Real(0), Real(8), Real(8), Real(0), Real(0)}));
  EXPECT_EQ(none, removed + 1);
  EXPECT_EQ(Background_Data(none)->m_pBitmap, nullptr);
}

TEST_F(BackgroundGrabGL, SurfaceGrabsPreloadUnlessTheOlderListSaysNot) {
  const int surface = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QJZSL_surface_set_target(surface));
  Paint();
  ASSERT_TRUE(QJZSL_surface_reset_target());
  const int index = static_cast<int>(Call(F_BackgroundCreateFromSurface, {Real(surface), Real(2), Real(2), Real(4),
                                                                          Real(4), Real(0), Real(0)}));
  const CBackground* b = Background_Data(index);
  ASSERT_NE(b->m_pBitmap, nullptr);
  EXPECT_EQ(b->GetWidth(), 4);
  EXPECT_TRUE(b->GetPreload());
  EXPECT_EQ(PixelOf(b, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(b, 3, 3), 0x00FF0000u);  // not transparent: the surface's own alpha kept
  const int older = static_cast<int>(Call(F_BackgroundCreateFromSurface, {Real(surface), Real(0), Real(0), Real(8),
                                                                          Real(8), Real(1), Real(0), Real(0)}));
  b = Background_Data(older);
  EXPECT_FALSE(b->GetPreload());
  EXPECT_TRUE(b->GetTransparent());
  EXPECT_EQ(PixelOf(b, 7, 7) >> 24, 0u);
}

}  // namespace
