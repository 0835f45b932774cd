// Skeletons drawn by the drawing built-ins in a headless context: the painter fixture (regions, a mesh, a
// clip, a region after the clip) with per-slot blending off and on, and its collision bounds as lines,
// compared with goldens; and the batch the draw fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "datafile/shaders.h"
#include "datafile/writer.h"
#include "draw/skeleton_function_rows.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_load.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/shader.h"
#include "gfx/shader_user.h"
#include "gfx/shape_draw.h"
#include "resource/sprite.h"
#include "runner/hooks/skeleton_instance_hooks.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load/game_data.h"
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
      if (y < 32)
        rgba = x < 32 ? 0xE02020FFu : 0x20C040FFu;
      else if (x < 32)
        rgba = 0x3050E0FFu;
      else
        rgba = ((x / 4 + y / 4) % 2 == 0) ? 0xFFFFFFFFu : 0x000000FFu;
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
    Shader_Table_Free();
    g_ActiveUserShader = nullptr;
    g_ShaderDirty = false;
    g_nWADSize = 0;
    Sprite_Init();
    g_States.Reset();
    ForgetSolidWhiteTexture();
    FINALIZE_StringNursery();
    ResetSharedState();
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
    Call("draw_skeleton",
         {MakeReal(0), MakeString("wave"), MakeString("default"), MakeReal(0), MakeReal(128), MakeReal(150),
          MakeReal(1), MakeReal(1), MakeReal(0), MakeReal(0xFFFFFF), MakeReal(1)});
  }
  // Loads one user shader, index 0, from a written shader chunk (kept alive in file_).
  void LoadShader(const datafile::ShaderDesc& shader) {
    datafile::Writer w;
    datafile::WriteShaders(w, {shader});
    file_ = w.Finish(datafile::FinishOptions{.enforceOrder = false});
    g_nWADSize = static_cast<int64_t>(file_.size());
    ChunkIterator walk(file_.data(), static_cast<int64_t>(file_.size()));
    ChunkInfo c;
    while (walk.Next(&c))
      if (std::string(c.name) == "SHDR") {
        ASSERT_TRUE(Shader_Load(file_.data() + c.body, c.size, file_.data()));
      }
  }
  int page = -1;
  std::vector<uint8_t> file_;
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
  EXPECT_TRUE(
      MatchesGolden(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight), "skeleton_draw_blendmodes"));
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

// A user shader that adds the tint-black colour: the glow's dark red turns its black squares red, and the
// badge drawn after it gets no tint again (the batch is flushed before each change of the uniform). Bounds
// lines become a line list on the white texture in the drawing colour.
TEST_F(SkeletonDrawGL, UserShaderGetsTintBlackAndLinesAsALineList) {
  InitShaderFunctions();
  LoadShader(datafile::GlslShader(
      "sh_tint", "uniform sampler2D tw_BaseTexture;\nuniform vec4 tw_SpineTintBlackColour;\n",
      "  gl_FragColor = texture2D(tw_BaseTexture, v_vTexcoord) * v_vColour + "
      "vec4(tw_SpineTintBlackColour.rgb, 0.0);\n"));
  std::vector<RValue> select = {MakeReal(0)};
  RValue r = CallByName("shader_set", select);
  FREE_RValue(&r);
  ASSERT_NE(g_ActiveUserShader, nullptr);
  DrawPainter();
  Graphics::Flush();
  const RgbaImage picture = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  for (int y = 135; y < 150; ++y)
    for (int x = 153; x < 163; ++x)
      ASSERT_EQ(picture.Pixel(x, y)[0], 255) << x << "," << y;                          // glow: no black
  EXPECT_EQ(picture.Pixel(188, 99), (std::array<uint8_t, 4>{0xE0, 0x20, 0x20, 0xFF}));  // badge: untinted
  EXPECT_EQ(picture.Pixel(80, 180), (std::array<uint8_t, 4>{0x30, 0x50, 0xE0, 0xFF}));  // back: untinted

  Draws draws;
  Call("draw_skeleton_collision", {MakeReal(0), MakeString("wave"), MakeReal(0), MakeReal(128), MakeReal(150),
                                   MakeReal(1), MakeReal(1), MakeReal(0), MakeReal(0)});
  Graphics::Flush();
  ASSERT_EQ(draws.Count(), 1u);
  EXPECT_EQ(std::get<0>(draws.recorder.calls[0]), static_cast<GLenum>(GL_LINES));
  EXPECT_EQ(draws.VertexCount(0), 2 * (4 + 5));
  EXPECT_EQ(draws.At(0, 0).colour, Draw_Color);
  EXPECT_EQ(draws.At(0, 0).u, 0.0f);
}

}  // namespace
