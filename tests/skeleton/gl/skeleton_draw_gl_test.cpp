// Skeletons drawn by the drawing built-ins in a headless context: the painter fixture (regions, a mesh, a
// clip, a region after the clip) with per-slot blending off and on, and its collision bounds as lines,
// compared with goldens; and the batch the draw fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "draw/skeleton_function_rows.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/shape_draw.h"
#include "resource/sprite.h"
#include "runner/skeleton_instance_hooks.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/painter_fixture.h"
#include "skeleton/skeleton_draw.h"
#include "support/builtin_call.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/shared_state.h"
#include "support/sprite_table.h"

namespace {

// The 64 x 64 page: red, green, blue and a 4-texel black and white checker in its quarters (RGBA bytes).
std::vector<uint8_t> PagePixels() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint32_t rgba = 0;
      if (y < 32) rgba = x < 32 ? 0xE02020FFu : 0x20C040FFu;
      else if (x < 32) rgba = 0x3050E0FFu;
      else rgba = ((x / 4 + y / 4) % 2 == 0) ? 0xFFFFFFFFu : 0x000000FFu;
      for (int c = 0; c < 4; ++c) pixels.push_back(static_cast<uint8_t>(rgba >> (24 - 8 * c)));
    }
  }
  return pixels;
}

class SkeletonDrawGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    spRuntime_reset();
    INITIALIZE_Skeleton_Instances();  // the renderer operations, y down
    FINALIZE_Code_Function();
    Function_AddRows(g_SkeletonFunctionRows, SKELETON_FUNCTION_COUNT);
    PrepareShapeDrawing();
    GR_D3D_Set_Texture_Interpolation(false);
    const std::vector<uint8_t> pixels = PagePixels();
    page = GR_Texture_Create_And_Fill(64, 64, pixels.data(), static_cast<int64_t>(pixels.size()));
    ASSERT_GE(page, 0);
    CSprite* sprite = AddTestSprite(32, 32, 0, 1, false, "sprPainter");
    sprite->m_type = SPRITE_TYPE_SKELETON;
    sprite->m_pSkeletonSprite = NewPainterSkeleton(page);
    Draw_Color = 0xFF00FFFFu;  // yellow lines
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  void TearDown() override {
    Sprite_Init();
    g_States.Reset();
    ForgetSolidWhiteTexture();
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    ResetSharedState();
    spRuntime_reset();
    BatchGLTest::TearDown();
  }
  static double Call(const char* name, std::vector<RValue> cells) {
    RValue result = MakeUndefined();
    if (BuiltinRoutine routine = RegisteredRoutine(name))
      routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    for (RValue& c : cells) FREE_RValue(&c);
    const double v = KindOf(&result) == VALUE_REAL ? result.val : -999;
    FREE_RValue(&result);
    return v;
  }
  static void DrawPainter() {
    Call("draw_skeleton", {MakeReal(0), MakeString("wave"), MakeString("default"), MakeReal(0), MakeReal(128),
                           MakeReal(150), MakeReal(1), MakeReal(1), MakeReal(0), MakeReal(0xFFFFFF), MakeReal(1)});
  }
  int page = -1;
};

TEST_F(SkeletonDrawGL, PainterWithoutAndWithPerSlotBlending) {
  DrawPainter();
  Graphics::Flush();
  EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "skeleton_draw"));

  glClear(GL_COLOR_BUFFER_BIT);
  const uint32_t source = g_States.GetRenderState(eRS_SrcBlend);
  EXPECT_EQ(Call("draw_enable_skeleton_blendmodes", {MakeReal(1)}), -1.0);
  DrawPainter();
  Graphics::Flush();
  EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "skeleton_draw_blendmodes"));
  EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlend), source);  // restored after the skeleton
}

TEST_F(SkeletonDrawGL, CollisionBoundsInTheDrawingColour) {
  // The colour argument is read and not used: the lines are yellow.
  Call("draw_skeleton_collision", {MakeReal(0), MakeString("wave"), MakeReal(0), MakeReal(128), MakeReal(150),
                                   MakeReal(1.5), MakeReal(1.5), MakeReal(15), MakeReal(0x0000FF)});
  Graphics::Flush();
  EXPECT_TRUE(MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "skeleton_collision"));
}

TEST_F(SkeletonDrawGL, OneTriangleListPerPageWithTheDrawingDepth) {
  GR_Depth = 0.5f;
  Draws draws;
  DrawPainter();
  Graphics::Flush();
  // Every slot shares the page and the layout: one draw call of 6 + 6 + 6 + clipped glow + 6 vertices.
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_GT(draws.VertexCount(0), 24);
  EXPECT_EQ(draws.VertexCount(0) % 3, 0);
  EXPECT_EQ(draws.At(0, 0).z, 0.5f);
  EXPECT_EQ(draws.At(0, 0).colour, 0xFFFFFFFFu);
  GR_Depth = 0.0f;
}

}  // namespace
