// Quads hidden by later quads of the same batch, or of the batches that continue it: a crowd of turned,
// scaled and tinted sprites drawn as one batch shows exactly what the same sprites drawn one batch each
// show, with fewer vertices drawn where the render state lets hidden quads go and all of them where it does
// not.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "batch_gl_fixture.h"
#include "gfx/batch_occlusion.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_opacity.h"
#include "gfx/texture_page.h"
#include "png_payload.h"
#include "room/room_display.h"
#include "support/gl_readback.h"

namespace {

constexpr int kPageSide = 64;
constexpr int kSprites = 600;

// A 64 x 64 page: at (0, 0) a 24 x 24 disc, opaque within radius 9, half transparent out to 11, its colour
// changing across it; at (32, 0) a 16 x 16 square that is half transparent throughout; at (0, 32) an opaque
// 16 x 16 block.
std::vector<uint8_t> PagePixels() {
  std::vector<uint8_t> rgba(kPageSide * kPageSide * 4, 0);
  for (int y = 0; y < kPageSide; ++y) {
    for (int x = 0; x < kPageSide; ++x) {
      uint8_t* p = &rgba[static_cast<size_t>(y * kPageSide + x) * 4];
      if (x < 24 && y < 24) {
        const double r = std::hypot(x + 0.5 - 12.0, y + 0.5 - 12.0);
        if (r > 11.0) continue;
        p[0] = static_cast<uint8_t>(x * 10), p[1] = static_cast<uint8_t>(y * 10), p[2] = 200;
        p[3] = r <= 9.0 ? 255 : 128;
      } else if (x >= 32 && x < 48 && y < 16) {
        p[0] = 250, p[1] = 120, p[2] = static_cast<uint8_t>(x * 5), p[3] = 128;
      } else if (x < 16 && y >= 32 && y < 48) {
        p[0] = 40, p[1] = static_cast<uint8_t>(y * 4), p[2] = 90, p[3] = 255;
      }
    }
  }
  return rgba;
}

struct Sprite {
  bool disc;
  float x, y, scale, angle, alpha;
  uint32_t colour;
};

// 600 sprites at fixed pseudo-random places over the 256 x 256 window.
std::vector<Sprite> Crowd() {
  std::vector<Sprite> crowd;
  uint32_t seed = 12345;
  const auto next = [&seed](float range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
  };
  for (int i = 0; i < kSprites; ++i) {
    Sprite s;
    s.disc = next(1.0f) < 0.8f;
    s.x = next(256.0f), s.y = next(256.0f);
    s.scale = 2.0f + next(3.0f);
    s.angle = next(6.2832f);
    s.alpha = next(1.0f) < 0.85f ? 1.0f : 0.6f;
    s.colour = next(1.0f) < 0.7f ? 0xFFFFFFu : 0x80FFC0u;
    crowd.push_back(s);
  }
  return crowd;
}

class BatchOcclusionGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    payload = Png(kPageSide, kPageSide, PagePixels());
    page = GR_Texture_Create(payload.data(), static_cast<int64_t>(payload.size()), false, false);
    ASSERT_GE(page, 0);
    disc = {0, 0, 24, 24, 0, 0, 24, 24, 24, 24, static_cast<int16_t>(page)};
    square = {32, 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)};
    block = {0, 32, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)};
    // Grow the batch array first, so that growing it does not end a batch.
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED,
                                   Graphics::GetMaxDynamicVertexCount()),
              nullptr);
    Graphics::ResetVBuffers();
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    g_States.SetRenderState(eRS_SrcBlend, 5);
    g_States.SetRenderState(eRS_DestBlend, 6);
    g_States.SetRenderState(eRS_SrcBlendAlpha, 5);
    g_States.SetRenderState(eRS_DestBlendAlpha, 6);
    g_roomExtents = {0, 0, 256, 256};
  }
  void TearDown() override {
    BatchOcclusion_SetLanes(0);
    GR_Texture_Free(page);
    BatchGLTest::TearDown();
  }

  // Draws the crowd (a row of tiles, which the batch does not record, in the middle of it) in one batch or
  // flushing after every sprite; gives the vertices drawn and the picture.
  RgbaImage Draw(bool oneBatch, int& vertices) {
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Draws draws;
    const std::vector<Sprite> crowd = Crowd();
    for (size_t i = 0; i < crowd.size(); ++i) {
      const Sprite& s = crowd[i];
      QJTPageEntry* e = s.disc ? &disc : &square;
      const float origin = s.disc ? 12.0f : 8.0f;
      EXPECT_TRUE(GR_Texture_Draw(e, origin, origin, s.x, s.y, s.scale, s.scale, s.angle, s.colour, s.alpha));
      if (i == crowd.size() / 2) {
        EXPECT_TRUE(GR_Texture_Draw_Tiled(&square, 0, 0, 0, 100, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1.0f));
      }
      if (!oneBatch) Graphics::Flush();
    }
    Graphics::Flush();
    vertices = 0;
    for (size_t d = 0; d < draws.Count(); ++d) vertices += draws.VertexCount(d);
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }

  std::string payload;
  int page = -1;
  QJTPageEntry disc{}, square{}, block{};
};

TEST_F(BatchOcclusionGL, TheOpaqueCoreOfAnEntryIsItsLargestOpaqueRectangleAndItsArmsDrawnIn) {
  Texture* texture = GR_Texture_Get(page)->texture;
  const EntryCore* core = GetEntryCore(&disc, texture);
  ASSERT_NE(core, nullptr);
  // The largest rectangle of texels whose centres lie within 9 of the middle (at most 18 texels a side),
  // less 1.5 texels on each side.
  ASSERT_EQ(core->count, 3);
  const CoreRect& largest = core->rects[0];
  const float width = (largest.right - largest.left) * 24.0f, height = (largest.bottom - largest.top) * 24.0f;
  EXPECT_GE(width, 6.0f);
  EXPECT_LE(width, 15.0f);
  EXPECT_GE(height, 6.0f);
  EXPECT_LE(height, 15.0f);
  EXPECT_GT(width * height, 90.0f);
  EXPECT_NEAR((largest.left + largest.right) * 12.0f, 12.0f, 1.0f);
  EXPECT_NEAR((largest.top + largest.bottom) * 12.0f, 12.0f, 1.0f);
  // The arms reach beyond it across and down, within its rows and its columns.
  const CoreRect& across = core->rects[1];
  const CoreRect& down = core->rects[2];
  EXPECT_LT(across.left, largest.left);
  EXPECT_GT(across.right, largest.right);
  EXPECT_GE(across.top, largest.top);
  EXPECT_LE(across.bottom, largest.bottom);
  EXPECT_LT(down.top, largest.top);
  EXPECT_GT(down.bottom, largest.bottom);
  EXPECT_GE(down.left, largest.left);
  EXPECT_LE(down.right, largest.right);
  EXPECT_EQ(GetEntryCore(&square, texture), nullptr);  // nothing in it is opaque
}

TEST_F(BatchOcclusionGL, HiddenQuadsAreLeftOutOnlyWhereTheStateLetsThemGoAndThePictureIsTheSame) {
  struct Case {
    const char* name;
    eRenderState state;
    uint32_t value;
    bool culls;
  };
  const Case cases[] = {
      {"source-over blending", eRS_AlphaBlendEnable, 1, true},
      {"no blending", eRS_AlphaBlendEnable, 0, true},
      {"additive blending", eRS_DestBlend, 2, false},
      {"alpha test that drops alpha one", eRS_AlphaRef, 255, false},
      {"blue not written", eRS_ColorWriteEnable, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_States.SetRenderState(c.state, c.value);
    if (c.state == eRS_AlphaRef) g_States.SetRenderState(eRS_AlphaTestEnable, 1);
    int batched = 0, single = 0;
    const RgbaImage together = Draw(true, batched);
    const RgbaImage apart = Draw(false, single);
    // Every sprite and a whole number of tiles across the room.
    EXPECT_GT(single, kSprites * 6);
    EXPECT_EQ(single % 6, 0);
    if (c.culls) {
      EXPECT_LE(batched, single - 20 * 6);  // at least twenty sprites left out
    } else {
      EXPECT_EQ(batched, single);
    }
    ASSERT_EQ(together.pixels.size(), apart.pixels.size());
    EXPECT_TRUE(together.pixels == apart.pixels);
    g_States.SetRenderState(eRS_AlphaTestEnable, 0);
    g_States.SetRenderState(eRS_AlphaRef, 0);
    g_States.SetRenderState(eRS_ColorWriteEnable, 15);
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    g_States.SetRenderState(eRS_DestBlend, 6);
  }
}

TEST_F(BatchOcclusionGL, TheFourLaneTestLeavesOutTheSameQuadsAsTheWidest) {
  // On a processor with the eight-lane code both widths run here; elsewhere both runs take four lanes.
  int widest = 0, four = 0, single = 0;
  const RgbaImage byWidest = Draw(true, widest);
  BatchOcclusion_SetLanes(4);
  const RgbaImage byFour = Draw(true, four);
  BatchOcclusion_SetLanes(0);
  Draw(false, single);
  EXPECT_LE(widest, single - 20 * 6);
  EXPECT_EQ(four, widest);
  EXPECT_TRUE(byFour.pixels == byWidest.pixels);
}

TEST_F(BatchOcclusionGL, AQuadIsHiddenOnlyByQuadsDrawnAfterIt) {
  // A small disc under a large one is dropped; drawn after it, it is kept. Thirty far-off specks make the
  // batch long enough to be examined.
  for (bool smallFirst : {true, false}) {
    SCOPED_TRACE(smallFirst ? "small first" : "small last");
    Draws draws;
    for (int i = 0; i < 30; ++i)
      ASSERT_TRUE(GR_Texture_Draw(&disc, 12, 12, 8.0f * i, 250, 0.2f, 0.2f, 0.0f, 0xFFFFFF, 1.0f));
    const auto small = [&] { GR_Texture_Draw(&disc, 12, 12, 100, 100, 0.3f, 0.3f, 0.5f, 0xFFFFFF, 1.0f); };
    if (smallFirst) small();
    ASSERT_TRUE(GR_Texture_Draw(&disc, 12, 12, 100, 100, 4.0f, 4.0f, 0.3f, 0xFFFFFF, 1.0f));
    if (!smallFirst) small();
    Graphics::Flush();
    int vertices = 0;
    for (size_t d = 0; d < draws.Count(); ++d) vertices += draws.VertexCount(d);
    EXPECT_EQ(vertices, smallFirst ? 31 * 6 : 32 * 6);
  }
}

TEST_F(BatchOcclusionGL, AQuadIsHiddenByItsOwnOutlineNotItsBoundingBox) {
  // A thin bar turned 45 degrees lies inside the core of a large opaque block turned alike and drawn after
  // it, while the bar's bounding box reaches beyond the core: the bar is left out. Thirty far-off specks make
  // the batch long enough to be examined.
  const EntryCore* core = GetEntryCore(&block, GR_Texture_Get(page)->texture);
  ASSERT_NE(core, nullptr);
  constexpr float kScale = 4.0f, kAngle = 0.785398f, kCentre = 128.0f, kLength = 16.0f;
  const float c = std::cos(kAngle), s = std::sin(kAngle);
  // Points of the block's own frame (scaled pixels from its middle, u across, v down) in the window.
  const auto world = [&](float u, float v) {
    return std::array<float, 2>{kCentre + u * c + v * s, kCentre - u * s + v * c};
  };
  const auto inRect = [&](const CoreRect& r, float wx, float wy, float margin) {
    const float dx = wx - kCentre, dy = wy - kCentre;
    const float u = dx * c - dy * s, v = dx * s + dy * c;
    const auto local = [&](float f) { return (f * 16.0f - 8.0f) * kScale; };
    return u >= local(r.left) + margin && u <= local(r.right) - margin && v >= local(r.top) + margin &&
           v <= local(r.bottom) - margin;
  };
  // The first place for a 16 x 1.6 bar along u (its middle at (u, v)) that lies 4 pixels inside the core's
  // largest rectangle while a corner of its bounding box lies outside every rectangle of the core.
  const auto fits = [&](float u, float v) {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (float du : {-kLength / 2, kLength / 2}) {
      for (float dv : {-0.8f, 0.8f}) {
        const auto p = world(u + du, v + dv);
        if (!inRect(core->rects[0], p[0], p[1], 4.0f)) return false;
        minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]), minY = std::min(minY, p[1]),
        maxY = std::max(maxY, p[1]);
      }
    }
    for (float x : {minX, maxX}) {
      for (float y : {minY, maxY}) {
        bool inAny = false;
        for (int r = 0; r < core->count; ++r) inAny = inAny || inRect(core->rects[r], x, y, 0.0f);
        if (!inAny) return true;
      }
    }
    return false;
  };
  bool found = false;
  float atU = 0.0f, atV = 0.0f;
  for (float v = -40.0f; v <= 40.0f && !found; v += 1.0f)
    for (float u = -40.0f; u <= 40.0f && !found; u += 1.0f)
      if (fits(u, v)) found = true, atU = u, atV = v;
  ASSERT_TRUE(found) << "the core leaves room for such a bar";

  Draws draws;
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(GR_Texture_Draw(&disc, 12, 12, 8.0f * i, 250, 0.2f, 0.2f, 0.0f, 0xFFFFFF, 1.0f));
  const auto bar = world(atU, atV);
  ASSERT_TRUE(GR_Texture_Draw(&square, 8, 8, bar[0], bar[1], kLength / 16.0f, 0.1f, kAngle, 0xFFFFFF, 1.0f));
  ASSERT_TRUE(GR_Texture_Draw(&block, 8, 8, kCentre, kCentre, kScale, kScale, kAngle, 0xFFFFFF, 1.0f));
  Graphics::Flush();
  int vertices = 0;
  for (size_t d = 0; d < draws.Count(); ++d) vertices += draws.VertexCount(d);
  EXPECT_EQ(vertices, 31 * 6);
}

TEST_F(BatchOcclusionGL, AQuadOfAFullBatchIsHiddenByTheBatchThatContinuesIt) {
  // A small disc, a disc on its own, then specks up to the end of the array (the fixture grew it to
  // 21,845 vertices, so 3,640 quads fit), then a large disc over the small one, which opens the next batch.
  // With nothing else between the two batches, the large disc hides the small one although they are in
  // different draws; with blending turned off in between, the first batch is drawn whole with its own
  // state. Either way the picture is the one of drawing every sprite on its own, and the draws keep their
  // order.
  constexpr int kFit = 3640;
  for (bool stateChange : {false, true}) {
    SCOPED_TRACE(stateChange ? "blending off for the second batch" : "only the array's end between them");
    RgbaImage pictures[2];
    std::vector<int> counts;
    for (bool apart : {false, true}) {
      glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      Draws draws;
      const auto each = [&] {
        if (apart) Graphics::Flush();
      };
      ASSERT_TRUE(GR_Texture_Draw(&disc, 12, 12, 100, 100, 0.3f, 0.3f, 0.5f, 0xFFFFFF, 1.0f));
      each();
      ASSERT_TRUE(GR_Texture_Draw(&disc, 12, 12, 30, 30, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f));
      each();
      for (int i = 2; i < kFit; ++i) {
        // Specks apart from one another, off the window's right edge.
        ASSERT_TRUE(GR_Texture_Draw(&disc, 12, 12, 300.0f + static_cast<float>(i % 64) * 6.0f,
                                    static_cast<float>(i / 64) * 6.0f, 0.2f, 0.2f, 0.0f, 0xFFFFFF, 1.0f));
        each();
      }
      if (stateChange) g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
      ASSERT_TRUE(GR_Texture_Draw(&disc, 12, 12, 100, 100, 4.0f, 4.0f, 0.3f, 0xFFFFFF, 1.0f));
      Graphics::Flush();
      g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
      Graphics::Flush();
      pictures[apart] = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
      if (!apart) {
        for (size_t d = 0; d < draws.Count(); ++d) counts.push_back(draws.VertexCount(d));
      }
    }
    EXPECT_EQ(counts, (std::vector<int>{(stateChange ? kFit : kFit - 1) * 6, 6}));
    ASSERT_EQ(pictures[0].pixels.size(), pictures[1].pixels.size());
    EXPECT_TRUE(pictures[0].pixels == pictures[1].pixels);
  }
}

TEST_F(BatchOcclusionGL, AnOpaqueWhiteBatchDrawsThroughTheTextureOnlyTwinWithTheSamePixels) {
  // The crowd in white with alpha one, as one batch: drawn alone it takes the texture-only twin; with one
  // tinted speck after it (off the window, so it changes no pixel) it takes the textured program. The
  // pictures are the same, under every fog and alpha-test variant.
  struct Case {
    bool fog, alphaTest;
    int variant;
  };
  for (const Case& c :
       {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
    SCOPED_TRACE(c.variant);
    GR_D3D_Set_Fog(c.fog, 0x4080FF, -10, 10);  // half way to the fog colour at depth 0
    GR_D3D_Set_Alpha_Test_Enable(c.alphaTest);
    GR_D3D_Set_Alpha_Test_Ref(150);  // drops the half transparent texels
    Graphics::Flush();
    RgbaImage pictures[2];
    for (bool tinted : {false, true}) {
      glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      for (const Sprite& s : Crowd()) {
        QJTPageEntry* e = s.disc ? &disc : &square;
        const float origin = s.disc ? 12.0f : 8.0f;
        ASSERT_TRUE(GR_Texture_Draw(e, origin, origin, s.x, s.y, s.scale, s.scale, s.angle, 0xFFFFFF, 1.0f));
      }
      if (tinted) {
        ASSERT_TRUE(GR_Texture_Draw(&square, 8, 8, -100, -100, 1, 1, 0, 0x80FFC0, 1.0f));
      }
      Graphics::Flush();
      GLint program = 0;
      glGetIntegerv(GL_CURRENT_PROGRAM, &program);
      const GLSLShader* expected = Shader_Get(tinted ? SV_Shader[c.variant] : SVT_Shader[c.variant]);
      ASSERT_NE(expected, nullptr);
      EXPECT_EQ(program, expected->program);
      pictures[tinted] = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
    }
    ASSERT_EQ(pictures[0].pixels.size(), pictures[1].pixels.size());
    EXPECT_TRUE(pictures[0].pixels == pictures[1].pixels);
  }
  GR_D3D_Set_Fog(false, 0, 0, 0);
  GR_D3D_Set_Alpha_Test_Enable(false);
  GR_D3D_Set_Alpha_Test_Ref(0);
}

}  // namespace
