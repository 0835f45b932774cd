// Sprites drawn from texture-page entries in a headless context: placement by the origin, the frame rule,
// culling against the room area in view, the refusals and the draw-failure message, and a golden of scaled
// and turned draws.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/gl/page_pattern.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/render_setters.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_handle.h"
#include "net/profiler.h"
#include "resource/sprite.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"

namespace {
constexpr int kPage = kPatternPage;

class SpriteDrawGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    pixels = PatternPagePixels();
    page = GR_Texture_Create_And_Fill(kPage, kPage, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
    ASSERT_GE(page, 0);
    const auto tp = static_cast<int16_t>(page);
    // Frame 0: a 20 x 24 image trimmed to the 10 x 12 at (3, 5), at (8, 4) on the page. Frames 1 and 2: the
    // whole image, untrimmed, at (0, 0) and (16, 16).
    entries = {{8, 4, 10, 12, 3, 5, 10, 12, 20, 24, tp},
               {0, 0, 16, 16, 0, 0, 20, 24, 20, 24, tp},
               {16, 16, 16, 16, 0, 0, 20, 24, 20, 24, tp}};
    sprite = AddTestSprite(20, 24, 0, 3);
    sprite->m_xOrigin = 4;
    sprite->m_yOrigin = 6;
    sprite->m_cullRadius = CSprite::BoundingRadius(20, 24, 4, 6);
    sprite->m_ppTPE = {&entries[0], &entries[1], &entries[2]};
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED,
                                   Graphics::GetMaxDynamicVertexCount()),
              nullptr);
    Graphics::ResetVBuffers();
    Draw_Color = 0xFF000000u;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    Sprite_Init();
    CSprite::ms_ignoreCull = false;
    GR_3DMode = false;
    BatchGLTest::TearDown();
  }

  std::vector<uint32_t> pixels;
  int page = -1;
  std::vector<QJTPageEntry> entries;
  CSprite* sprite = nullptr;
};

TEST_F(SpriteDrawGL, DrawSimplePutsTheFrameAtThePositionLessTheOriginPixelExact) {
  sprite->DrawSimple(0, 100.0f, 100.0f);
  Graphics::Flush();
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  // The image's top-left is at (96, 94); its trimmed part starts 3 and 5 pixels into it.
  EXPECT_TRUE(ShowsPatternRect(image, 99, 99, 10, 12, 8, 4, 3));
}

TEST_F(SpriteDrawGL, FramesWrapIntoTheFrameRange) {
  // The first vertex's u tells the entries apart: 8, 0 and 16 texels into the page.
  struct Case {
    const char* what;
    std::function<void()> draw;
    float u;
  } cases[] = {
      {"simple -1: the last", [this] { sprite->DrawSimple(-1, 50, 50); }, 16.0f},
      {"simple 3: the first", [this] { sprite->DrawSimple(3, 50, 50); }, 8.0f},
      {"simple -5: the second", [this] { sprite->DrawSimple(-5, 50, 50); }, 0.0f},
      {"draw -0.5: the last", [this] { sprite->Draw(-0.5f, 50, 50, 1, 1, 0, 0xFFFFFF, 1); }, 16.0f},
      {"draw 4.9: the second", [this] { sprite->Draw(4.9f, 50, 50, 1, 1, 0, 0xFFFFFF, 1); }, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draws draws;
    c.draw();
    Graphics::Flush();
    ASSERT_EQ(draws.Count(), 1u);
    EXPECT_FLOAT_EQ(draws.At(0, 0).u, c.u / kPage);
  }
  EXPECT_EQ(sprite->GetTexture(-1), TextureHandleOf(&entries[2]));
  EXPECT_EQ(sprite->GetTexture(3), TextureHandleOf(&entries[0]));
}

TEST_F(SpriteDrawGL, SpritesWithoutFramesOrOutOfSightDrawNothing) {
  CSprite* empty = AddTestSprite(8, 8, 0, 0, false, "spr_empty");
  CSprite* vector = AddTestSprite(8, 8, 0, 1, false, "spr_vector");
  vector->m_type = SPRITE_TYPE_VECTOR;
  vector->m_ppTPE = {&entries[1]};
  EXPECT_EQ(empty->GetTexture(0), -1);
  EXPECT_EQ(vector->GetTexture(0), -1);
  {
    Draws draws;
    empty->Draw(0, 50, 50, 1, 1, 0, 0xFFFFFF, 1);
    empty->DrawSimple(0, 50, 50);
    sprite->DrawStretched(0, 50, 50, 0.0f, 40.0f, 0xFFFFFF, 1);
    sprite->DrawStretched(0, 50, 50, 40.0f, -1.0f, 0xFFFFFF, 1);
    // The view is (0, 0)-(256, 256); the reach of this frame is 23 (22, scaled up to 23 below).
    sprite->DrawSimple(0, -40.0f, 100.0f);
    sprite->DrawSimple(0, 100.0f, 256.0f + 40.0f);
    sprite->Draw(0, 300.0f, 100.0f, 1, 1, 0, 0xFFFFFF, 1);
    sprite->DrawGeneral(0, 0, 0, 10, 10, 400, 400, 1, 1, 0, ~0u, ~0u, ~0u, ~0u, 1);
    Graphics::Flush();
    EXPECT_EQ(draws.Count(), 0u);
  }
  // Just inside the reach it is drawn; the flag and 3D mode turn culling off.
  for (const char* what : {"reach", "ignore cull", "3D mode"}) {
    SCOPED_TRACE(what);
    Draws draws;
    const std::string w = what;
    CSprite::ms_ignoreCull = w == "ignore cull";
    GR_3DMode = w == "3D mode";
    if (w == "reach")
      sprite->Draw(0, 256.0f + 22.0f, 100.0f, 1, 1, 0, 0xFFFFFF, 1);
    else
      sprite->Draw(0, 1000.0f, 1000.0f, 1, 1, 0, 0xFFFFFF, 1);
    Graphics::Flush();
    EXPECT_EQ(draws.Count(), 1u);
    CSprite::ms_ignoreCull = false;
    GR_3DMode = false;
  }
}

TEST_F(SpriteDrawGL, AFailingQuadNamesTheSprite) {
  ConsoleRecording consoles;
  entries[0].tp = 77;  // no such texture
  sprite->DrawSimple(0, 50, 50);
  EXPECT_EQ(consoles.debug.All(), "Error attempting to draw sprite spr\n");
}

TEST_F(SpriteDrawGL, DrawAndDrawSimpleAreProfilerNodes) {
  g_Profiler.Init(nullptr, 0);
  g_Profiler.Enable(true);
  g_Profiler.BeginFrame();
  ASSERT_TRUE(g_bProfile);
  sprite->Draw(0, 60, 60, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
  sprite->Draw(0, -5000, 60, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);  // culled, still counted
  sprite->DrawSimple(1, 60, 60);
  sprite->DrawPart(2, 0, 0, 4, 4, 10, 10, 1.0f, 1.0f, 0xFFFFFF, 1.0f);  // not profiled
  std::map<uint32_t, uint64_t> calls;
  for (int n = g_Profiler.NodeAt(0).firstChild; n != -1; n = g_Profiler.NodeAt(n).nextSibling)
    calls[g_Profiler.NodeAt(n).id] = g_Profiler.NodeAt(n).calls;
  g_Profiler.Clean();
  EXPECT_EQ(calls, (std::map<uint32_t, uint64_t>{{6u << 28 | 15, 2}, {6u << 28 | 16, 1}}));
}

TEST_F(SpriteDrawGL, ScaledAndTurnedDrawsMatchTheGolden) {
  sprite->Draw(0, 60, 60, 3.0f, 3.0f, 30.0f, 0xFFFFFF, 1.0f);
  sprite->Draw(1, 180, 70, -2.0f, 1.5f, -45.0f, 0x40FF40, 1.0f);
  sprite->Draw(2, 70, 190, 2.5f, 2.5f, 180.0f, 0xFFFFFF, 0.6f);
  sprite->DrawStretched(1, 150, 150, 80, 40, 0xFF8080, 1.0f);
  sprite->DrawPart(2, 4, 4, 10, 10, 200, 200, 4.0f, 4.0f, 0xFFFFFF, 1.0f);
  Graphics::Flush();
  EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "sprite_draws"));
}

}  // namespace
