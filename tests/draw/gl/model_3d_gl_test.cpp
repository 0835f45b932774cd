// The legacy 3D builder, shapes, models and lights on the renderer in a headless context: page-entry and
// slot textures of a primitive, models recorded once per texture and recorded again when a slot changes
// hands, recolouring with one rebuild of the GPU buffers, triangles from buffers or from memory, and goldens
// of a lit block and of a textured cylinder and ellipsoid.
#include <array>

#include "draw/graphics_recorder.h"
#include "draw/legacy_3d_fixture.h"
#include "draw/model_3d.h"
#include "draw/prim_builder.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/gl_capabilities.h"
#include "gfx/graphics_display.h"
#include "gfx/light_state.h"
#include "gfx/render_setters.h"
#include "gfx/shader_program.h"
#include "gfx/vertex_draw.h"
#include "gfx/shape_draw.h"
#include "gfx/texture_handle.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"

namespace {
std::vector<std::pair<int, SVertexNormal_Float>> g_Firsts;
void CaptureFirst(int, int texture, int, const SVertexNormal_Float* v) { g_Firsts.emplace_back(texture, v[0]); }

// A 2 x 2 checker of the two colours, each square `side` pixels.
int Checker(int side, uint32_t a, uint32_t b) {
  std::vector<uint32_t> pixels(static_cast<size_t>(side * side * 4));
  for (int y = 0; y < 2 * side; ++y)
    for (int x = 0; x < 2 * side; ++x) pixels[static_cast<size_t>(y * 2 * side + x)] = (x < side) == (y < side) ? a : b;
  return GR_Texture_Create_And_Fill(2 * side, 2 * side, pixels.data(), static_cast<int64_t>(pixels.size() * 4));
}

class Model3DGL : public Legacy3DCalls<BatchGLTest> {
 protected:
  void SetUp() override {
    Legacy3DCalls::SetUp();
    PrepareShapeDrawing();
    INITIALIZE_Graphics_Draw();
    Draw_Alpha = 255;
    Draw_Color = 0xFFFFFFFFu;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    GR_3DM_Reset();
    g_SupportVBOs = true;
    g_Firsts.clear();
    Graphics::ResetVBuffers();
    ForgetSolidWhiteTexture();
    GR_3D_Set_Mode(false);
    Legacy3DCalls::TearDown();
  }
  // A strip of four draw-colour vertices (or vertices of their own colour).
  static int Quad(bool ownColour) {
    const int m = GR_3DM_Create();
    const double h = m;
    Do("d3d_model_primitive_begin", {h, PRIMITIVE_TRIANGLE_STRIP});
    for (auto [x, y] : std::array<std::pair<double, double>, 4>{{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}}) {
      if (ownColour)
        Do("d3d_model_vertex_colour", {h, x, y, 0, 0x00FF00, 1});
      else
        Do("d3d_model_vertex", {h, x, y, 0});
    }
    Do("d3d_model_primitive_end", {h});
    return m;
  }
  static void Draw(int m, double texture) { Do("d3d_model_draw", {static_cast<double>(m), 0, 0, 0, texture}); }
  static RgbaImage Frame() {
    Graphics::Flush();
    return ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  }
  static void LookAtTheScene() {
    Do("d3d_start", {});
    Do("d3d_set_projection_ext", {0, -220, -160, 0, 0, 0, 0, 0, 1, 45, 1, 1, 2000});
  }
};

TEST_F(Model3DGL, PrimitiveTexturesBySlotEntryAndNone) {
  g_PrimBatchSink = CaptureFirst;
  const int page = Checker(128, 0xFFFFFFFFu, 0xFF000000u);
  QJTPageEntry entry{64, 32, 32, 32, 0, 0, 32, 32, 32, 32, static_cast<int16_t>(page)};
  TPE_Register(&entry);
  for (int64_t texture : {TextureHandleOf(&entry), static_cast<int64_t>(page), int64_t{-1}, int64_t{987654}}) {
    GR_3D_Primitive_Begin(PRIMITIVE_TRIANGLE_LIST, texture);
    GR_3D_Vertex_Texture(0, 0, 0, 1, 1);
    GR_3D_Primitive_End();
  }
  TPE_Unregister(&entry);
  ASSERT_EQ(g_Firsts.size(), 4u);
  EXPECT_EQ(g_Firsts[0].first, page);
  EXPECT_FLOAT_EQ(g_Firsts[0].second.u, 0.375f);
  EXPECT_FLOAT_EQ(g_Firsts[0].second.v, 0.25f);
  EXPECT_EQ(g_Firsts[1].first, page);
  EXPECT_EQ(g_Firsts[1].second.u, 1);
  // Neither a slot nor a live entry: no texture.
  EXPECT_EQ(g_Firsts[2].first, -1);
  EXPECT_EQ(g_Firsts[3].first, -1);
}

TEST_F(Model3DGL, RecordersByTextureAndSlotOwner) {
  const int m = Quad(false);
  C3D_Model* model = GR_3DM_Get(m);
  Draw(m, -1);
  Draw(m, -1);
  EXPECT_EQ(model->recorders.size(), 1u);
  const int slot = Checker(2, 0xFF0000FFu, 0xFFFFFFFFu);
  Draw(m, slot);
  ASSERT_EQ(model->recorders.size(), 2u);
  GraphicsRecorder* first = model->recorders[1].get();
  Draw(m, slot);
  EXPECT_EQ(model->recorders[1].get(), first);
  // The slot freed and taken by another texture: recorded again.
  GR_Texture_Free(slot);
  const int again = Checker(2, 0xFF00FF00u, 0xFFFFFFFFu);
  ASSERT_EQ(again, slot);
  Draw(m, slot);
  ASSERT_EQ(model->recorders.size(), 2u);
  EXPECT_EQ(model->recorders[1]->texture, GR_Texture_Get_Surface(slot));
  // Appending leaves recorders alone; clearing drops them.
  Do("d3d_model_vertex", {static_cast<double>(m), 0, 0, 0});
  EXPECT_EQ(model->recorders.size(), 2u);
  Do("d3d_model_clear", {static_cast<double>(m)});
  EXPECT_TRUE(model->recorders.empty());
}

TEST_F(Model3DGL, RecolouringRebuildsTheBuffersOnce) {
  const int m = Quad(false);
  Draw_Color = 0xFF0000FFu;
  {
    GLCallRecorder<&epoxy_glBufferData> uploads;
    GLCallRecorder<&epoxy_glDrawArrays> draws;
    Draw(m, -1);
    Draw(m, -1);
    EXPECT_EQ(uploads.Count(), 1u);
    ASSERT_EQ(draws.Count(), 2u);
    EXPECT_EQ(std::get<2>(draws.calls[0]), 6);  // the strip as two triangles, from its buffer
  }
  GraphicsRecorder& r = *GR_3DM_Get(m)->recorders[0];
  EXPECT_EQ(r.colour, 0xFF0000FEu);
  Draw_Color = 0xFFFF0000u;
  {
    GLCallRecorder<&epoxy_glBufferData> uploads;
    Draw(m, -1);
    Draw(m, -1);
    EXPECT_EQ(uploads.Count(), 1u);
  }
  EXPECT_EQ(r.colour, 0xFFFF0000u & 0xFFFFFFFEu);
  EXPECT_EQ(r.triangles[0].colour, 0xFFFF0000u & 0xFFFFFFFEu);
  // Without buffer objects the triangles are sent from memory at every draw.
  g_SupportVBOs = false;
  r.DeleteHWBuffers();
  {
    GLCallRecorder<&epoxy_glBufferData> uploads;
    GLCallRecorder<&epoxy_glDrawArrays> draws;
    Draw(m, -1);
    EXPECT_EQ(uploads.Count(), 0u);
    EXPECT_EQ(draws.Count(), 1u);
  }
  // Vertices of their own colour carry the mark and are never recoloured.
  const int own = Quad(true);
  Draw(own, -1);
  GraphicsRecorder& mine = *GR_3DM_Get(own)->recorders[0];
  EXPECT_EQ(mine.colour, 1u);
  Draw_Color = 0xFF00FF00u;
  Draw(own, -1);
  EXPECT_EQ(mine.triangles[0].colour, 0xFF00FF01u);
}

TEST_F(Model3DGL, LitBlockUnderOneDirectionalLight) {
  LookAtTheScene();
  Do("d3d_light_define_ambient", {0x202020});
  Do("d3d_light_define_direction", {0, -1, 1, -2, 0xFFFFFF});
  Do("d3d_light_enable", {0, 1});
  Do("d3d_set_lighting", {1});
  EXPECT_EQ(g_MaxUsedLights, 1);
  Draw_Color = 0xFF40A0FFu;
  Do("d3d_draw_block", {-50, -50, -50, 50, 50, 50, -1, 1, 1});
  const RgbaImage frame = Frame();
  // Drawn through the built-in lit variant for one light.
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  const GLSLShader* lit = Shader_Get(SVN_Lit_Shader[4 * g_LightShaderVariation[1]]);
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(program, lit->program);
  Do("d3d_set_lighting", {0});
  EXPECT_TRUE(MatchesGolden(frame, "legacy_3d_lit_block"));
}

TEST_F(Model3DGL, TexturedCylinderAndEllipsoid) {
  LookAtTheScene();
  const int checker = Checker(8, 0xFF2020E0u, 0xFFE0E0E0u);
  Do("d3d_draw_cylinder", {-110, -40, -40, -10, 40, 60, static_cast<double>(checker), 4, 2, 1, 24});
  Do("d3d_draw_ellipsoid", {10, -50, -50, 110, 50, 50, static_cast<double>(checker), 4, 2, 24});
  EXPECT_TRUE(MatchesGolden(Frame(), "legacy_3d_textured_shapes"));
}
}  // namespace
