// Opening the renderer, the frame bracket, clearing, the region, the view area and the matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "batch_gl_fixture.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl_info.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_perf.h"
#include "gfx/render_setters.h"
#include "resource/game_options.h"
#include "runner/run/startup_flags.h"
#include "support/gl_readback.h"

namespace {

// Fixture that saves the display size before each test. Afterwards it restores that size and sets
// the region, manual-clear, frame, flip and initialised globals the tests change. Each test
// therefore starts with a 640 x 480 region, no open frame and the renderer marked as initialised.
class GraphicsDisplayGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    // The size is saved rather than reset to constants because the init and region tests overwrite
    // g_DisplayWidth and g_DisplayHeight with their own values.
    savedDisplay_[0] = g_DisplayWidth;
    savedDisplay_[1] = g_DisplayHeight;
  }
  void TearDown() override {
    g_DisplayWidth = savedDisplay_[0];
    g_DisplayHeight = savedDisplay_[1];
    region_width = 640;
    region_height = 480;
    g_bManualClear = false;
    begin_end = g_fFlip = false;
    // g_GraphicsInitialised goes back to true because the before-initialisation test turns it off,
    // and later tests need frames and clears to work.
    g_GraphicsInitialised = true;
    BatchGLTest::TearDown();
  }

  // Opens the renderer as start-up does, from no built program and no renderer state.
  static void Open(int width, int height, uint32_t flags) {
    // The program is unbound and the shader-manager and vertex-builder resources are freed first,
    // so GR_D3D_Init must rebuild them as start-up does. Clearing the flag lets the second assert
    // prove that Init set it.
    BindShader(0);
    DeleteShaderManagerResources();
    DeleteVertexBuilderResources();
    g_GraphicsInitialised = false;
    // An ASSERT in a void helper only leaves this helper, so callers go on running after a failed
    // open.
    ASSERT_TRUE(GR_D3D_Init(nullptr, width, height, flags));
    ASSERT_TRUE(g_GraphicsInitialised);
  }
  // The rectangle of the window (top-left origin) is `rgba` and the rest `outside`.
  static int Mismatches(const RgbaImage& image, int x1, int y1, int x2, int y2, std::array<uint8_t, 4> inside,
                        std::array<uint8_t, 4> outside) {
    // Counts the pixels that differ from the expected colour. The rectangle is half-open, [x1, x2)
    // by [y1, y2), and each pixel is 4 bytes. Example: a 32 x 32 image with the rectangle 0, 0,
    // 16, 16 checks 256 pixels against `inside` and 768 against `outside`.
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        // The row index is cast to size_t before the multiply, so (y * width + x) * 4 is computed
        // in size_t rather than int.
        const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        const auto& want = x >= x1 && x < x2 && y >= y1 && y < y2 ? inside : outside;
        wrong += !std::equal(want.begin(), want.end(), p);
      }
    return wrong;
  }

  // The display width in [0] and height in [1], as they were at SetUp.
  int32_t savedDisplay_[2] = {};
};

TEST_F(GraphicsDisplayGL, InitReadsTheContextAndPreparesDrawing) {
  g_DisplayWidth = 1024;
  g_DisplayHeight = 768;
  Open(800, 2000, 8);
  const std::string lines = console.debug.All();
  for (const char* line :
       {"OpenGL: version string ", "OpenGL: vendor string ", "OpenGL GLSL: version string "})
    EXPECT_NE(lines.find(line), std::string::npos) << line;
  // Desktop GL is not recognised by version: 1.0, with buffer objects and any texture size kept on.
  EXPECT_EQ(g_GLVersionMajor, 1);
  EXPECT_EQ(g_GLVersionMinor, 0);
  EXPECT_TRUE(g_SupportVBOs);
  EXPECT_TRUE(g_SupportNPOT);
  EXPECT_TRUE(g_SupportAniso);
  EXPECT_GT(g_MaxAniso, 1);
  EXPECT_NE(lines.find("Anisotropic filtering supported"), std::string::npos);
  EXPECT_TRUE(g_InterpolatePixels);
  EXPECT_EQ(region_width, 800);
  // Trace: a requested height of 2000 is over the 768-high display, so it becomes 768. A width of
  // 800 is under 1024, so it is kept.
  EXPECT_EQ(region_height, 768);  // at most the display
  // The viewport and view area cover the drawable.
  EXPECT_EQ(g_ViewPortW, kGLTestWidth);
  EXPECT_EQ(g_ViewAreaH, static_cast<float>(kGLTestHeight));
  EXPECT_GE(SV_Shader[0], 0);
  // The one-pixel white texture must exist after Open, and its surface must be the
  // g_SolidWhiteTexturePtr that the relaunch test draws with.
  ASSERT_TRUE(GR_Texture_Exists(g_SolidWhiteTexture));
  EXPECT_EQ(GR_Texture_Get(g_SolidWhiteTexture)->width, 1);
  EXPECT_EQ(GR_Texture_Get_Surface(g_SolidWhiteTexture), g_SolidWhiteTexturePtr);
}

// After the full shutdown, the white texture's index reads -1. A second Open must build a new
// texture that still draws white.
TEST_F(GraphicsDisplayGL, ARelaunchDrawsWithANewWhiteTexture) {
  Open(256, 256, 0);
  // Shutdown in the runner's order: display, texture table, then the renderer's end.
  FINALIZE_Graphics_Display();
  FINALIZE_Graphics_Texture();
  GR_D3D_End();
  EXPECT_FALSE(g_GraphicsInitialised);
  EXPECT_EQ(g_SolidWhiteTexture, -1);
  Open(256, 256, 0);
  // A view area of the whole drawable at angle 0 makes vertex coordinates map one-to-one onto
  // pixels.
  GR_D3D_Set_View_Area(0.0f, 0.0f, kGLTestWidth, kGLTestHeight, 0.0f);
  auto* v = static_cast<SVertex*>(
      Graphics::AllocVerts(PRIMITIVE_TRIANGLE_STRIP, g_SolidWhiteTexturePtr, VERTEX_FORMAT_TEXTURED, 4));
  ASSERT_NE(v, nullptr);
  // Each vertex is x, y, z, opaque white, then u and v. The four corners at 0 and 16 make a
  // triangle strip over a 16 x 16 square.
  v[0] = {0, 0, 0, 0xFFFFFFFFu, 0, 0};
  v[1] = {16, 0, 0, 0xFFFFFFFFu, 1, 0};
  v[2] = {0, 16, 0, 0xFFFFFFFFu, 0, 1};
  v[3] = {16, 16, 0, 0xFFFFFFFFu, 1, 1};
  Graphics::Flush();
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, 32, 32);
  // Only the top-left 16 x 16 pixels of the 32 x 32 readback should be white. The rest stay
  // transparent black from the clear at start-up.
  EXPECT_EQ(Mismatches(image, 0, 0, 16, 16, {255, 255, 255, 255}, {0, 0, 0, 0}), 0);  // start-up cleared to 0
}

TEST_F(GraphicsDisplayGL, TheFrameBracketDrawsTheBatchAndSetsTheFlipFlag) {
  const int32_t frames = GraphicsPerf::ms_frameCount;
  ASSERT_TRUE(GR_D3D_Start_Frame());
  EXPECT_TRUE(begin_end);
  // Starting a frame empties the count of vertex batches.
  EXPECT_EQ(g_numVertexBatches, 0);
  Draws draws(16);
  Rectangle(0, 0, 4, 4, 0xFFFFFFFFu);
  GR_D3D_Start_Frame();  // ignored while the scene is open
  ASSERT_TRUE(GR_D3D_Finish_Frame(false));
  // The frame counter goes up on Finish, not on Start, so the ignored second Start adds nothing.
  EXPECT_EQ(GraphicsPerf::ms_frameCount, frames + 1);  // frames are counted as they end
  EXPECT_EQ(draws.Count(), 1u);
  EXPECT_FALSE(g_fFlip);
  EXPECT_FALSE(begin_end);
  // After the frame ends, the last primitive type is expected to be back at -1.
  EXPECT_EQ(g_LastPrimType, -1);
  GR_D3D_Start_Frame();
  GR_D3D_Finish_Frame(true);
  // Finish_Frame(true) sets the flip flag, and the next Start_Frame clears it again.
  EXPECT_TRUE(g_fFlip);
  GR_D3D_Start_Frame();
  EXPECT_FALSE(g_fFlip);
  GR_D3D_Finish_Frame(false);
}

// While g_GraphicsInitialised is false, Start and Finish return false, Clear issues no glClear,
// the frame count stays the same and AllocVerts returns null. Callers must check that null.
TEST_F(GraphicsDisplayGL, BeforeInitialisationFramesAndClearsDoNothing) {
  g_GraphicsInitialised = false;
  GLCallRecorder<&epoxy_glClear> clears;
  const int32_t frames = GraphicsPerf::ms_frameCount;
  EXPECT_FALSE(GR_D3D_Start_Frame());
  Graphics::Clear(0xFFFFFFFFu, 1.0f, 0, 3);
  EXPECT_FALSE(GR_D3D_Finish_Frame(true));
  EXPECT_EQ(clears.Count(), 0u);
  EXPECT_EQ(GraphicsPerf::ms_frameCount, frames);
  EXPECT_FALSE(g_fFlip);
  EXPECT_EQ(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_COLOUR, 3), nullptr);
}

TEST_F(GraphicsDisplayGL, AClearReadsBackExactlyAndKeepsTheStates) {
  // The colour packs alpha in the top byte and red in the low byte. Trace: 0x80402010 reads back
  // as R 0x10, G 0x20, B 0x40, A 0x80.
  Graphics::Clear(0x80402010u, 1.0f, 0, 1);
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  EXPECT_EQ(Mismatches(image, 0, 0, kGLTestWidth, kGLTestHeight, {0x10, 0x20, 0x40, 0x80}, {}), 0);
  // The clear must leave the render states as they were: blending still on and stencil still off.
  EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), 1u);
  EXPECT_EQ(g_States.GetRenderState(eRS_StencilEnable), 0u);
}

TEST_F(GraphicsDisplayGL, OnlyAViewportThatIsTheFramebufferClearsWithoutTheScissor) {
  GLCallRecorder<&epoxy_glDisable> disables;
  Graphics::Clear(0xFF0000FFu, 1.0f, 0, 1);
  // Only a viewport that covers the whole framebuffer turns off the scissor for its clear, and it
  // does so exactly once.
  EXPECT_EQ(
      std::count(disables.calls.begin(), disables.calls.end(), std::make_tuple(GLenum{GL_SCISSOR_TEST})), 1);
  // A viewport inside the window clears only itself (its top-left corner measured from the window's top).
  GR_D3D_Set_View_Port(20, 30, 100, 50);
  disables.Clear();
  Graphics::Clear(0xFF00FF00u, 1.0f, 0, 1);
  EXPECT_EQ(
      std::count(disables.calls.begin(), disables.calls.end(), std::make_tuple(GLenum{GL_SCISSOR_TEST})), 0);
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  // The 100 x 50 viewport at (20, 30) becomes the rectangle x 20..120, y 30..80 in the top-left
  // readback. It is green, and the earlier red clear is left around it.
  EXPECT_EQ(Mismatches(image, 20, 30, 120, 80, {0, 255, 0, 255}, {255, 0, 0, 255}), 0);
}

TEST_F(GraphicsDisplayGL, AViewportSharingOneSideWithTheFramebufferClearsOnlyItself) {
  // A 512 x 512 target with a 512 x 100 viewport at its origin: its width equals the target's width and
  // height, yet only the viewport may be cleared.
  GLuint colour = 0, framebuffer = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // These globals are set by hand to describe the bound 512 x 512 framebuffer to the renderer.
  g_RenderTargetActive = -1;
  g_CurrFBOWidth = g_CurrFBOHeight = 512;
  GR_D3D_Set_View_Port(0, 0, 512, 100);
  // The viewport matches the target in width only. Had the clear skipped the scissor, the whole
  // target would turn green instead of just the rows 0..100.
  Graphics::Clear(0xFF00FF00u, 1.0f, 0, 1);
  const RgbaImage image = ReadFramebufferRgba(framebuffer, 0, 0, 512, 512);
  EXPECT_EQ(Mismatches(image, 0, 0, 512, 100, {0, 255, 0, 255}, {0, 0, 255, 255}), 0);
  // The default framebuffer is bound again before the deletes, so later drawing goes to the
  // window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &colour);
}

TEST_F(GraphicsDisplayGL, TheManualClearDrawsAQuadAndLeavesTheStencil) {
  glDisable(GL_SCISSOR_TEST);
  glClearStencil(5);
  // The stencil is filled with 5 while the scissor is off, so every pixel starts at 5. A manual
  // clear that touched the stencil would change this.
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  g_bManualClear = true;
  GLCallRecorder<&epoxy_glClear> clears;
  Draws draws(16);
  Graphics::Clear(0xFF00FF00u, 1.0f, 0, 1);
  // With g_bManualClear set, the clear issues no glClear. It draws one batch instead, which covers
  // the window in green.
  EXPECT_EQ(clears.Count(), 0u);
  EXPECT_EQ(draws.Count(), 1u);
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  EXPECT_EQ(Mismatches(image, 0, 0, kGLTestWidth, kGLTestHeight, {0, 255, 0, 255}, {}), 0);
  const std::vector<uint8_t> stencil = ReadFramebufferStencil(0, 0, 0, kGLTestWidth, kGLTestHeight);
  EXPECT_EQ(std::count(stencil.begin(), stencil.end(), 5), kGLTestWidth * kGLTestHeight);
  // The matrices and states are put back.
  float view[16];
  Graphics::GetMatrix(eMatrix_Projection, view);
  // An identity projection would have 1 at [5]. A different value shows the clear's own projection
  // was not left in place.
  EXPECT_NE(view[5], 1.0f);
  EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), 1u);
}

TEST_F(GraphicsDisplayGL, AResetClearsAndSendsTheSettingsAgain) {
  // GL's state spoiled behind the renderer's back: a reset puts the wanted states there again.
  glDisable(GL_BLEND);
  glClearColor(1, 1, 1, 1);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // Reset must return true, turn blending back on and clear the white-filled window to transparent
  // black.
  EXPECT_TRUE(GR_D3D_Reset());
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  const RgbaImage image = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  EXPECT_EQ(Mismatches(image, 0, 0, kGLTestWidth, kGLTestHeight, {0, 0, 0, 0}, {}), 0);
}

TEST_F(GraphicsDisplayGL, TheRegionSetsViewportAndViewAreaOnlyWhenItChanges) {
  g_DisplayWidth = 1024;
  g_DisplayHeight = 768;
  // With the display at 1024 x 768, an 800 x 600 region sets the viewport and view area to 0, 0,
  // 800, 600 at angle 0.
  GR_D3D_Set_Region(800, 600);
  EXPECT_EQ((std::array<int, 4>{g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH}),
            (std::array<int, 4>{0, 0, 800, 600}));
  EXPECT_EQ((std::array<float, 5>{g_ViewAreaX, g_ViewAreaY, g_ViewAreaW, g_ViewAreaH, g_ViewAreaA}),
            (std::array<float, 5>{0, 0, 800, 600, 0}));
  GLCallRecorder<&epoxy_glViewport> viewports;
  const int32_t matrices = g_MatrixSetID;
  GR_D3D_Set_Region(800, 600);
  // Setting the same region again issues no glViewport and leaves g_MatrixSetID unchanged.
  EXPECT_EQ(viewports.Count(), 0u);
  EXPECT_EQ(g_MatrixSetID, matrices);
  GR_D3D_Set_Region(2000, 600);
  int w = 0, h = 0;
  GR_D3D_Get_Region(w, h);
  // A width of 2000 is limited to the display's 1024, while a height of 600 is kept.
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 600);
}

TEST_F(GraphicsDisplayGL, ViewAreasGiveTheRoomExtents) {
  struct Case {
    float x, y, w, h, angle;
    tagQJRECT extents;
  };
  // The second case is 10.5..110.5 by 20.5..120.5 and gives 9, 19, 111, 121. In the third, the 640
  // x 480 area is turned 45 degrees about (320, 240). Since 320 cos 45 + 240 sin 45 is about 396,
  // the bounds reach about 395 either side of the centre.
  const Case cases[] = {
      {0, 0, 640, 480, 0, {0, 0, 640, 480}},
      {10.5f, 20.5f, 100, 100, 0, {9, 19, 111, 121}},
      {0, 0, 640, 480, 45, {-75, -155, 715, 635}},
  };
  for (const Case& c : cases) {
    GR_D3D_Set_View_Area(c.x, c.y, c.w, c.h, c.angle);
    EXPECT_EQ((std::array<int, 4>{g_roomExtents.left, g_roomExtents.top, g_roomExtents.right,
                                  g_roomExtents.bottom}),
              (std::array<int, 4>{c.extents.left, c.extents.top, c.extents.right, c.extents.bottom}))
        << c.x << " " << c.angle;
  }
  // Through a world matrix that moves by (10, 20), the world sees the extents moved back.
  qjMatrix world = QJ_IDENTITY_MATRIX;
  // Elements 12 and 13 hold the translation. Trace: the room 0, 0, 640, 480 seen through a move of
  // (10, 20) becomes -10, -20, 630, 460.
  world.m[12] = 10.0f;
  world.m[13] = 20.0f;
  Graphics::SetMatrix(eMatrix_World, world.m);
  GR_D3D_Set_View_Area(0, 0, 640, 480, 0);
  UpdateTransRoomExtents();
  EXPECT_EQ((std::array<int, 4>{g_transRoomExtents.left, g_transRoomExtents.top, g_transRoomExtents.right,
                                g_transRoomExtents.bottom}),
            (std::array<int, 4>{-10, -20, 630, 460}));
}

TEST_F(GraphicsDisplayGL, AProjectionAloneRecomputesOnlyTheLastProductAndResendsCulling) {
  qjMatrix world = QJ_IDENTITY_MATRIX, view = QJ_IDENTITY_MATRIX, projection = QJ_IDENTITY_MATRIX;
  world.m[12] = 3.0f;
  view.m[13] = 7.0f;
  // Passing a null projection leaves the stored projection as it is. Only the translation parts of
  // world times view are checked.
  Graphics::SetMatrices(world.m, view.m, nullptr);
  qjMatrix worldView;
  qjMatrix::Multiply(worldView, world, view);
  EXPECT_EQ(m_CurrentMatrix[eMatrix_WorldView].m[12], worldView.m[12]);
  EXPECT_EQ(m_CurrentMatrix[eMatrix_WorldView].m[13], worldView.m[13]);
  // Spoil the stored world-view product: a projection alone must not recompute it.
  m_CurrentMatrix[eMatrix_WorldView].m[0] = 2.0f;
  projection.m[0] = 0.5f;
  GLCallRecorder<&epoxy_glDisable> disables;
  const int32_t id = g_MatrixSetID;
  Graphics::SetMatrices(nullptr, nullptr, projection.m);
  // The projection-only call bumps g_MatrixSetID by exactly one. The new world-view-projection is
  // the stored world-view times the new projection, and culling is sent again, seen as one
  // glDisable(GL_CULL_FACE).
  EXPECT_EQ(g_MatrixSetID, id + 1);
  EXPECT_EQ(m_CurrentMatrix[eMatrix_WorldView].m[0], 2.0f);
  qjMatrix expected;
  qjMatrix::Multiply(expected, m_CurrentMatrix[eMatrix_WorldView], projection);
  EXPECT_EQ(std::vector<float>(std::begin(m_CurrentMatrix[eMatrix_WorldViewProjection].m),
                               std::end(m_CurrentMatrix[eMatrix_WorldViewProjection].m)),
            std::vector<float>(std::begin(expected.m), std::end(expected.m)));
  EXPECT_EQ(std::count(disables.calls.begin(), disables.calls.end(), std::make_tuple(GLenum{GL_CULL_FACE})),
            1);
}

}  // namespace
