// Surfaces on the headless context: ids and the hash, the target stack over the render-buffer stack, drawing
// into a surface and the surface into the window, reads of surfaces and of the window, writes and copies.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "data/buffer.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "data/buffer_render_provider.h"
#include "data/buffer_table.h"
#include "gfx/application_surface.h"
#include "gfx/bitmap.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/render_setters.h"
#include "gfx/graphics_state.h"
#include "gfx/pixel_transfer.h"
#include "gfx/screen_grab.h"
#include "gfx/shape_draw.h"
#include "gfx/surface_buffer_provider.h"
#include "gfx/surface_draw.h"
#include "gfx/surface_table.h"
#include "gfx/surface_target.h"
#include "gfx/texture_draw.h"
#include "surface_gl_fixture.h"
#include "resource/sprite.h"
#include "room/gui_layer.h"
#include "room/room_cameras.h"
#include "room/room_display.h"
#include "runner/load/game_flags.h"
#include "runner/load_fixture.h"

namespace {

// Colour words with alpha in the top byte, used for clears and rectangles. In memory their bytes
// read R, G, B, A.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

// Reads the word at (x, y) from a packed block with rows of width * 4 bytes. memcpy avoids an
// unaligned load.
uint32_t WordAt(const uint8_t* block, int width, int x, int y) {
  uint32_t word = 0;
  std::memcpy(&word, block + (static_cast<size_t>(y) * width + x) * 4, 4);
  return word;
}

class SurfaceGL : public SurfaceGLTest {
 protected:
  // A surface of the size cleared to `fill`, with its top row `top` (drawn through the target stack).
  static int Painted(int w, int h, uint32_t fill, uint32_t top) {
    // Id -1 asks for a new id from the counter.
    const int id = GR_Surface_Create(w, h, -1);
    EXPECT_TRUE(QJZSL_surface_set_target(id));
    GR_Draw_Clear(fill);
    Rectangle(0.0f, 0.0f, static_cast<float>(w), 1.0f, top);
    EXPECT_TRUE(QJZSL_surface_reset_target());
    return id;
  }
};

// Ids come from g_currSurfID, and freed ids are never reused: after 0, 1 and 2, freeing 1 leaves
// the next id as 3, with 3 records live.
TEST_F(SurfaceGL, IdsComeFromACounterThatNeverReusesAndShareBucketsByTheLowSevenBits) {
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 0);
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 1);
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 2);
  GR_Surface_Free(1, false);
  EXPECT_FALSE(GR_Surface_Exists(1));
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 3);
  EXPECT_EQ(g_surfaces.Count(), 3);

  g_currSurfID = 5;
  EXPECT_EQ(GR_Surface_Create(16, 8, -1), 5);
  g_currSurfID = 133;
  EXPECT_EQ(GR_Surface_Create(32, 4, -1), 133);
  // 133 is 128 + 5, so it shares the low seven bits with 5 and lands in the same bucket. The
  // widths show the two records stay distinct.
  EXPECT_EQ(g_surfaces.BucketFirst(5), g_surfaces.BucketFirst(133));
  EXPECT_EQ(GR_Surface_Get_Width(5), 16);
  EXPECT_EQ(GR_Surface_Get_Width(133), 32);
  // A counter that reaches a live id skips it.
  g_currSurfID = 5;
  // The counter is set back to 5 while 5 is live, so the next free id, 6, is taken.
  EXPECT_EQ(GR_Surface_Create(8, 8, -1), 6);

  // A given id re-textures its record; an id without record is refused.
  EXPECT_EQ(GR_Surface_Create(8, 8, 99), -1);
  EXPECT_EQ(GR_Surface_Get_Width(99), -1);
  EXPECT_EQ(GR_Surface_Get_Texture(99), -1);
}

// Painted leaves a red top row over blue. The readback starts with the top row, and drawing at
// (10, 20) puts that row at window y 20, not flipped.
TEST_F(SurfaceGL, ASurfaceReadsBackTopRowFirstAndDrawsUprightIntoTheWindow) {
  const int s = Painted(4, 4, kBlue, kRed);
  const std::vector<uint32_t> surface = Pixels(s);
  EXPECT_EQ(surface[0], kRed);
  EXPECT_EQ(surface[3], kRed);
  EXPECT_EQ(surface[4], kBlue);
  EXPECT_EQ(surface[15], kBlue);

  GR_Surface_DrawSimple(s, 10.0f, 20.0f);
  int w = 4, h = 4;
  uint8_t* window = Graphics::GrabScreenRect(0, 0, 10, 20, &w, &h);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WordAt(window, 4, 0, 0), kRed);
  EXPECT_EQ(WordAt(window, 4, 3, 0), kRed);
  EXPECT_EQ(WordAt(window, 4, 0, 1), kBlue);
  EXPECT_EQ(WordAt(window, 4, 3, 3), kBlue);
  MemoryManager::Free(window);
}

// Setting the same surface twice pushes two target levels but one render buffer level and one
// framebuffer bind. The viewport and view area follow the surface's 32 x 16 while it is the
// target.
TEST_F(SurfaceGL, SettingTheSameSurfaceTwiceNeedsTwoResetsAndBindsOnce) {
  const int s = GR_Surface_Create(32, 16, -1);
  const int32_t fbo = TextureOf(s)->framebuffer;
  GR_D3D_Set_View_Port(10, 20, 100, 50);
  GR_D3D_Set_View_Area(5.0f, 6.0f, 70.0f, 80.0f, 0.0f);
  int binds = 0;
  {
    GLCallRecorder<&epoxy_glBindFramebuffer> recorder;
    ASSERT_TRUE(QJZSL_surface_set_target(s));
    ASSERT_TRUE(QJZSL_surface_set_target(s));
    // Tuple element 1 of glBindFramebuffer is the framebuffer name, so only binds of this
    // surface's framebuffer are counted.
    for (const auto& call : recorder.calls) binds += std::get<1>(call) == static_cast<GLuint>(fbo) ? 1 : 0;
  }
  EXPECT_EQ(binds, 1);
  EXPECT_EQ(StackSP, 2);
  EXPECT_EQ(countRenderBufferStack(), 1);
  EXPECT_EQ(g_RenderTargetActive, -1);
  EXPECT_EQ(g_ViewPortW, 32);
  EXPECT_EQ(g_ViewAreaW, 32.0f);

  // The first reset keeps the surface as the target. The second returns to framebuffer 0 and
  // restores the saved viewport and view area exactly.
  ASSERT_TRUE(QJZSL_surface_reset_target());
  EXPECT_EQ(QJZSL_surface_get_target(), s);
  EXPECT_EQ(g_CurrentFrameBuffer, fbo);
  ASSERT_TRUE(QJZSL_surface_reset_target());
  EXPECT_EQ(QJZSL_surface_get_target(), -1);
  EXPECT_EQ(g_CurrentFrameBuffer, 0);
  EXPECT_EQ(g_RenderTargetActive, 1);
  EXPECT_EQ(countRenderBufferStack(), 0);
  EXPECT_EQ((std::array<int, 4>{g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH}),
            (std::array<int, 4>{10, 20, 100, 50}));
  EXPECT_EQ((std::array<float, 4>{g_ViewAreaX, g_ViewAreaY, g_ViewAreaW, g_ViewAreaH}),
            (std::array<float, 4>{5.0f, 6.0f, 70.0f, 80.0f}));
}

// Each level saves CSprite::ms_ignoreCull. Popping the inner level brings back the true set under
// the outer one, and the outer surface stays the bound target.
TEST_F(SurfaceGL, NestedTargetsRestoreTheOuterSurfaceAndTheIgnoreCullFlag) {
  const int outer = GR_Surface_Create(16, 16, -1), inner = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QJZSL_surface_set_target(outer));
  CSprite::ms_ignoreCull = true;
  ASSERT_TRUE(QJZSL_surface_set_target(inner));
  CSprite::ms_ignoreCull = false;
  ASSERT_TRUE(QJZSL_surface_reset_target());
  EXPECT_TRUE(CSprite::ms_ignoreCull);
  EXPECT_EQ(QJZSL_surface_get_target(), outer);
  EXPECT_EQ(g_CurrentFrameBuffer, TextureOf(outer)->framebuffer);
  EXPECT_EQ(g_RenderTargetActive, -1);  // still drawing into a surface
  EXPECT_EQ(g_ViewPortW, 16);
  EXPECT_TRUE(FindActiveSurface(outer));
  EXPECT_FALSE(FindActiveSurface(inner));
  ASSERT_TRUE(QJZSL_surface_reset_target());
  EXPECT_FALSE(FindActiveSurface(outer));
}

// During the GUI pass the last reset goes back to the GUI view (the whole window), not to the saved viewport.
TEST_F(SurfaceGL, TheLastResetOfTheGuiPassRestoresTheGuiView) {
  const int s = GR_Surface_Create(8, 8, -1);
  GR_D3D_Set_View_Port(10, 10, 20, 20);
  g_InGUI_Zone = true;
  ASSERT_TRUE(QJZSL_surface_set_target(s));
  ASSERT_TRUE(QJZSL_surface_set_target(s));
  ASSERT_TRUE(QJZSL_surface_reset_target());
  // The view only switches to the GUI view on the last reset, when the stack empties.
  EXPECT_EQ(g_ViewPortW, 8);  // not the last level: nothing changes
  ASSERT_TRUE(QJZSL_surface_reset_target());
  g_InGUI_Zone = false;
  EXPECT_EQ((std::array<int, 4>{g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH}),
            (std::array<int, 4>{0, 0, kGLTestWidth, kGLTestHeight}));
}

// Newer data files: a set shows the surface through the default camera, and the reset gives the active camera
// back the view and matrices that were in force.
TEST_F(SurfaceGL, NewerDataFilesSaveAndRestoreTheActiveCamera) {
  // Under g_isVorn the set goes through the camera manager, so the manager and its cache are
  // emptied and a default camera is made first.
  g_isVorn = true;
  g_CM.Clean();
  CameraCache_Clear();
  g_CM.CreateDefaultCamera();
  CCamera* view = g_CM.CreateCamera();
  view->SetViewX(10.0f);
  view->SetViewY(20.0f);
  view->SetViewWidth(160.0f);
  view->SetViewHeight(120.0f);
  view->BuildView();
  g_CM.SetActiveCamera(view->GetID());
  // Copied before the set so they can be compared byte for byte after the reset.
  const qjMatrix viewMatrix = view->GetViewMat(), projection = view->GetProjMat();

  const int s = GR_Surface_Create(32, 16, -1);
  ASSERT_TRUE(QJZSL_surface_set_target(s));
  CCamera* shown = g_CM.GetActiveCamera();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetID(), g_DefaultCameraID);
  // During the set the default camera is sized to the surface's 32 x 16.
  EXPECT_EQ(shown->GetViewWidth(), 32.0f);
  EXPECT_EQ(shown->GetViewHeight(), 16.0f);

  ASSERT_TRUE(QJZSL_surface_reset_target());
  CCamera* active = g_CM.GetActiveCamera();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetViewX(), 10.0f);
  EXPECT_EQ(active->GetViewWidth(), 160.0f);
  const qjMatrix restoredView = active->GetViewMat(), restoredProjection = active->GetProjMat();
  EXPECT_EQ(std::memcmp(restoredView.m, viewMatrix.m, sizeof viewMatrix.m), 0);
  EXPECT_EQ(std::memcmp(restoredProjection.m, projection.m, sizeof projection.m), 0);
  // TearDown does not touch cameras, so the state built here is cleared before leaving.
  g_CM.Clean();
  CameraCache_Clear();
}

// A slot above zero while the window is the target only records its surface. It pushes no stack
// level and attaches nothing. Slot 4 reads -1 and is refused.
TEST_F(SurfaceGL, ASlotAboveZeroOverTheWindowRecordsItsSurfaceAndAttachesNothing) {
  const int s = GR_Surface_Create(8, 8, -1);
  GLCallRecorder<&epoxy_glFramebufferTexture2D> attaches;
  EXPECT_TRUE(QJZSL_surface_set_target_ext(2, s));
  EXPECT_EQ(QJZSL_surface_get_target_ext(2), s);
  EXPECT_EQ(QJZSL_surface_get_target(), -1);
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(attaches.Count(), 0u);
  EXPECT_EQ(QJZSL_surface_get_target_ext(4), -1);
  EXPECT_FALSE(QJZSL_surface_set_target_ext(4, s));
  EXPECT_TRUE(FindActiveSurface(s));
  // Freeing it forgets the slot (there is no level to pop).
  GR_Surface_Free(s, false);
  EXPECT_EQ(QJZSL_surface_get_target_ext(2), -1);
}

// kSurfaceStackLevels sets succeed, and the next one is fatal. ReportToStderr makes the death test
// see the message on stderr. A set into a slot above zero on a full stack fails the same way.
TEST_F(SurfaceGL, TheSeventeenthSetSucceedsAndTheEighteenthStopsTheGame) {
  const int s = GR_Surface_Create(8, 8, -1);
  for (int i = 0; i < kSurfaceStackLevels; ++i) ASSERT_TRUE(QJZSL_surface_set_target(s)) << i;
  EXPECT_DEATH(
      {
        ReportToStderr();
        QJZSL_surface_set_target(s);
      },
      "Surface stack is full - ensure surface_reset_target\\(\\) is called for each surface_set_target\\(\\)\\.");
  // Slots above zero count against the same limit.
  EXPECT_DEATH(
      {
        ReportToStderr();
        QJZSL_surface_set_target_ext(1, s);
      },
      "Surface stack is full");
}

// Each misuse is fatal in its own death test: a reset with nothing set, a set of an id with no
// record, and a resize while the surface is on the stack.
TEST_F(SurfaceGL, MisuseOfTheStackStopsTheGame) {
  EXPECT_DEATH(
      {
        ReportToStderr();
        QJZSL_surface_reset_target();
      },
      "Unbalanced surface stack\\. you are trying to pop a surface that has not been set\\.");
  EXPECT_DEATH(
      {
        ReportToStderr();
        QJZSL_surface_set_target(42);
      },
      "Trying to set a surface target that does not exist\\.");
  const int s = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QJZSL_surface_set_target(s));
  EXPECT_DEATH(
      {
        ReportToStderr();
        GR_Surface_Resize(s, 16, 16);
      },
      "Surface in use via surface_set_target\\(\\)\\. It can not be resized until it has been removed from the "
      "surface stack\\.");
}

// Freeing only the texture keeps the record, with texture -1 and width 0. Setting it as the target
// fails quietly and pushes nothing, and a screenshot returns null.
TEST_F(SurfaceGL, ASurfaceWithoutTextureOrBeforeGraphicsStartFailsQuietly) {
  const int s = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(GR_Texture_Free_Only(s));
  EXPECT_TRUE(GR_Surface_Exists(s));
  EXPECT_EQ(GR_Surface_Get_Texture(s), -1);
  EXPECT_EQ(GR_Surface_Get_Width(s), 0);
  EXPECT_FALSE(QJZSL_surface_set_target(s));
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(GR_Surface_Screenshot_Part(s, 0, 0, 1, 1), nullptr);
  const int other = GR_Surface_Create(8, 8, -1);
  // While g_GraphicsInitialised is false, setting a surface that has a texture is refused as well.
  g_GraphicsInitialised = false;
  EXPECT_FALSE(QJZSL_surface_set_target(other));
  // Without graphics a new surface is a record without texture: nothing reaches GL.
  const int headless = GR_Surface_Create(8, 8, -1);
  g_GraphicsInitialised = true;
  EXPECT_TRUE(GR_Surface_Exists(headless));
  EXPECT_EQ(GR_Surface_Get_Texture(headless), -1);
  EXPECT_FALSE(QJZSL_surface_set_target(headless));
  EXPECT_EQ(StackSP, 0);
}

// Resizing the application surface updates the cached width and height. Freeing its texture sets
// them to 1 x 1.
TEST_F(SurfaceGL, TheApplicationSurfaceKeepsItsCachedSizeInStep) {
  g_ApplicationSurface = GR_Surface_Create(64, 32, -1);
  ASSERT_TRUE(GR_Surface_Resize(g_ApplicationSurface, 80, 60));
  EXPECT_EQ(g_ApplicationWidth, 80);
  EXPECT_EQ(g_ApplicationHeight, 60);
  EXPECT_EQ(GR_Surface_Get_Width(g_ApplicationSurface), 80);
  ASSERT_TRUE(GR_Texture_Free_Only(g_ApplicationSurface));
  EXPECT_EQ(g_ApplicationWidth, 1);
  EXPECT_EQ(g_ApplicationHeight, 1);
  // Not freed unless forced; freeing everything forgets it.
  GR_Surface_Free(g_ApplicationSurface, false);
  EXPECT_TRUE(GR_Surface_Exists(g_ApplicationSurface));
  GR_Surface_FreeAll();
  EXPECT_EQ(g_ApplicationSurface, NO_APPLICATION_SURFACE);
  EXPECT_EQ(g_surfaces.Count(), 0);
}

// The new 6 x 2 texture holds 12 transparent black words, not the old pixels.
TEST_F(SurfaceGL, ResizingClearsTheNewTexture) {
  const int s = Painted(4, 4, kBlue, kRed);
  ASSERT_TRUE(GR_Surface_Resize(s, 6, 2));
  EXPECT_EQ(GR_Surface_Get_Width(s), 6);
  EXPECT_EQ(Pixels(s), std::vector<uint32_t>(12, 0u));
}

// Freeing the bound surface pops its level first, so the window framebuffer 0 is bound again and
// no dangling target is left.
TEST_F(SurfaceGL, FreeingTheCurrentTargetResetsItFirst) {
  const int s = GR_Surface_Create(8, 8, -1);
  ASSERT_TRUE(QJZSL_surface_set_target(s));
  GR_Surface_Free(s, false);
  EXPECT_EQ(StackSP, 0);
  EXPECT_EQ(QJZSL_surface_get_target(), -1);
  EXPECT_EQ(g_CurrentFrameBuffer, 0);
}

// A 20 x 20 read at (-10, -10) places surface pixel (0, 0) at bitmap (10, 10). The red 10 x 10
// area ends at surface (9, 9), which is bitmap (19, 19). Everything that fell outside is zero, and
// the read is logged as a debug message.
TEST_F(SurfaceGL, AReadPartlyOutsideTheSurfaceIsPaddedWithTransparentBlack) {
  const int s = GR_Surface_Create(16, 16, -1);
  ASSERT_TRUE(QJZSL_surface_set_target(s));
  GR_Draw_Clear(kGreen);
  Rectangle(0.0f, 0.0f, 10.0f, 10.0f, kRed);
  ASSERT_TRUE(QJZSL_surface_reset_target());
  IBitmap* bitmap = GR_Surface_Screenshot_Part(s, -10, -10, 20, 20);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 20);
  EXPECT_EQ(bitmap->GetHeight(), 20);
  void* first = nullptr;
  int stride = 0;
  // LockBits for row 0 gives the first row's address and the stride in bytes between rows.
  bitmap->LockBits(0, &first, &stride);
  const auto* rows = static_cast<const uint8_t*>(first);
  auto at = [&](int x, int y) {
    uint32_t w = 0;
    std::memcpy(&w, rows + static_cast<size_t>(y) * stride + x * 4, 4);
    return w;
  };
  EXPECT_EQ(at(10, 10), kRed);
  EXPECT_EQ(at(19, 19), kRed);
  EXPECT_EQ(at(9, 10), 0u);
  EXPECT_EQ(at(10, 9), 0u);
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(19, 0), 0u);
  bitmap->UnlockBits(first);
  delete bitmap;
  EXPECT_NE(console.debug.All().find("Trying to grab data from outside surface bounds: x = -10, y = -10, w = 20, h = 20\n"),
            std::string::npos);
  // Sizes from scripts: nothing is allocated for a block that is empty or too large.
  EXPECT_EQ(GR_Surface_Screenshot_Part(s, 0, 0, 0, 5), nullptr);
  // Sizes that overflow are refused. 65536 squared times 4 bytes is 2^34, more than 32 bits hold,
  // and a negative width is refused as well.
  EXPECT_EQ(GR_Surface_Screenshot_Part(s, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF), nullptr);
  EXPECT_EQ(Graphics::Surface_GrabRect(TextureOf(s), 0, 0, 65536, 65536), nullptr);
  EXPECT_EQ(Graphics::Surface_GrabRect(TextureOf(s), 0, 0, -1, 4), nullptr);
}

// Window y 0 is the top row in both the block read and GR_D3D_GetPixel.
TEST_F(SurfaceGL, WindowReadsComeTopRowFirst) {
  Rectangle(0.0f, 0.0f, 2.0f, 1.0f, kRed);
  Rectangle(0.0f, 1.0f, 2.0f, 2.0f, kBlue);
  int w = 2, h = 2;
  uint8_t* block = Graphics::GrabScreenRect(0, 0, 0, 0, &w, &h);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(WordAt(block, 2, 0, 0), kRed);
  EXPECT_EQ(WordAt(block, 2, 1, 1), kBlue);
  MemoryManager::Free(block);
  EXPECT_EQ(GR_D3D_GetPixel(1, 0), kRed);
  EXPECT_EQ(GR_D3D_GetPixel(0, 1), kBlue);
  int huge = 0x7FFFFFFF, tall = 0x7FFFFFFF;
  // A size this large is refused and no block is allocated.
  EXPECT_EQ(Graphics::GrabScreenRect(0, 0, 0, 0, &huge, &tall), nullptr);
}

// Room extents of 640 x 480 clip the part: from x 600 only 40 columns remain, and starting at 640
// leaves nothing.
TEST_F(SurfaceGL, ScreenshotsAreClippedToTheRoomExtents) {
  const tagQJRECT saved = g_roomExtents;
  g_roomExtents = {0, 0, 640, 480};
  IBitmap* part = GR_D3D_Screenshot_Part(600, 0, 100, 100);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetWidth(), 40);
  EXPECT_EQ(part->GetHeight(), 100);
  delete part;
  EXPECT_EQ(GR_D3D_Screenshot_Part(640, 0, 10, 10), nullptr);
  Rectangle(0.0f, 0.0f, 4.0f, 4.0f, kGreen);
  // A negative origin is moved to (0, 0) while the 4 x 4 size is kept. LockBits(3) gives row 3,
  // and byte 12 is pixel 3, inside the green 0 to 4 area.
  IBitmap* corner = GR_D3D_Screenshot_Part(-2, -2, 4, 4);  // moved to (0, 0)
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetWidth(), 4);
  void* first = nullptr;
  corner->LockBits(3, &first, nullptr);
  uint32_t word = 0;
  std::memcpy(&word, static_cast<uint8_t*>(first) + 12, 4);
  EXPECT_EQ(word, kGreen);
  corner->UnlockBits(first);
  delete corner;
  g_roomExtents = saved;
}

// A 4 x 4 write at (-1, -1) keeps 3 x 3 of it. It uploads 3 rows of 3 pixels starting at source
// (1, 1), which is index 5, with rows 4 words apart.
TEST_F(SurfaceGL, AClippedWriteUploadsRowByRowFromTheFirstVisibleSourcePixel) {
  const int s = GR_Surface_Create(64, 64, -1);
  Texture* t = TextureOf(s);
  std::vector<uint32_t> block(16);
  for (uint32_t i = 0; i < 16; ++i) block[i] = 0xFF000000u | i;
  {
    GLCallRecorder<&epoxy_glTexSubImage2D> uploads;
    Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(block.data()), t, -1, -1, 4, 4);
    ASSERT_EQ(uploads.Count(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::get<2>(uploads.calls[i]), 0);  // x
      EXPECT_EQ(std::get<3>(uploads.calls[i]), i);  // y
      EXPECT_EQ(std::get<4>(uploads.calls[i]), 3);  // width
      EXPECT_EQ(std::get<5>(uploads.calls[i]), 1);  // height
    }
  }
  const std::vector<uint32_t> pixels = Pixels(s);
  EXPECT_EQ(pixels[0], block[5]);  // source pixel (1, 1)
  EXPECT_EQ(pixels[2], block[7]);
  EXPECT_EQ(pixels[64 * 2 + 2], block[15]);
  EXPECT_EQ(pixels[3], 0u);
  EXPECT_EQ(pixels[64 * 3], 0u);

  // The stage the upload bound re-binds its own texture at the next draw there.
  EXPECT_EQ(g_LastTextureDirty[g_CurrActiveTexture], 1);
  const int other = Painted(2, 2, kGreen, kGreen);
  GLCallRecorder<&epoxy_glBindTexture> binds;
  GR_Surface_DrawSimple(other, 0.0f, 0.0f);
  Graphics::Flush();
  bool rebound = false;
  for (const auto& call : binds.calls) rebound |= std::get<1>(call) == static_cast<GLuint>(TextureOf(other)->glName);
  EXPECT_TRUE(rebound);

  // Unclipped: one upload; entirely outside: none.
  GLCallRecorder<&epoxy_glTexSubImage2D> uploads;
  // Unclipped, the whole block goes up in one call. At x 64 (past the right edge) and x -4
  // (entirely left) nothing is uploaded.
  Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(block.data()), t, 10, 10, 4, 4);
  EXPECT_EQ(uploads.Count(), 1u);
  Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(block.data()), t, 64, 0, 4, 4);
  Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(block.data()), t, -4, 0, 4, 4);
  EXPECT_EQ(uploads.Count(), 1u);
  EXPECT_EQ(Pixels(s)[64 * 10 + 10], block[0]);
}

// The copy draws with the blend state in force, then puts back the viewport, the three matrices
// and the framebuffer binding.
TEST_F(SurfaceGL, ACopyDrawsUnderTheStatesInForceAndRestoresViewportMatricesAndFramebuffer) {
  const int source = Painted(8, 8, 0x80FF0000u, kRed);  // half-transparent blue, a red top row
  const int destination = Painted(16, 16, kGreen, kGreen);
  GR_D3D_Set_View_Port(3, 4, 50, 60);
  qjMatrix view, projection, world;
  Graphics::GetMatrix(eMatrix_View, view.m);
  Graphics::GetMatrix(eMatrix_Projection, projection.m);
  Graphics::GetMatrix(eMatrix_World, world.m);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  Graphics::SurfaceCopy(TextureOf(destination), 4, 4, TextureOf(source), 0, 0, 8, 8);

  const std::vector<uint32_t> pixels = Pixels(destination);
  EXPECT_EQ(pixels[4 * 16 + 4], kRed);           // the source's top row at (4, 4)
  // With blending off, the source's 0x80 alpha is written unchanged.
  EXPECT_EQ(pixels[5 * 16 + 4], 0x80FF0000u);   // blending off: the source's alpha too
  EXPECT_EQ(pixels[3 * 16 + 4], kGreen);
  EXPECT_EQ(pixels[12 * 16 + 12], kGreen);

  qjMatrix after;
  Graphics::GetMatrix(eMatrix_View, after.m);
  EXPECT_EQ(std::memcmp(after.m, view.m, sizeof after.m), 0);
  Graphics::GetMatrix(eMatrix_Projection, after.m);
  EXPECT_EQ(std::memcmp(after.m, projection.m, sizeof after.m), 0);
  Graphics::GetMatrix(eMatrix_World, after.m);
  EXPECT_EQ(std::memcmp(after.m, world.m, sizeof after.m), 0);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // GL's viewport origin is bottom-left, so y 4 with height 60 becomes kGLTestHeight - 4 - 60.
  EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
            (std::array<GLint, 4>{3, kGLTestHeight - 4 - 60, 50, 60}));
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);

  // With blending on, the half-transparent source blends over the green.
  g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
  // With blending on, half-transparent blue over green is neither colour.
  Graphics::SurfaceCopy(TextureOf(destination), 0, 0, TextureOf(source), 0, 1, 2, 2);
  const uint32_t blended = Pixels(destination)[0];
  EXPECT_NE(blended, 0x80FF0000u);
  EXPECT_NE(blended, kGreen);
}

// Without non-power-of-two textures a 100-pixel surface sits in a 128 texture. The clear covers
// pixels 0 to 100 inclusive, one past the surface edge, and the viewport reads 100 x 100 again
// afterwards.
TEST_F(SurfaceGL, ClearingASurfaceInALargerTextureTakesOneMorePixelAndRestoresTheViewport) {
  g_SupportNPOT = false;
  const int s = GR_Surface_Create(100, 100, -1);
  Texture* t = TextureOf(s);
  ASSERT_EQ(t->width, 128);
  ASSERT_TRUE(QJZSL_surface_set_target(s));
  GR_Draw_Clear(kRed);
  EXPECT_EQ((std::array<int, 4>{g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH}),
            (std::array<int, 4>{0, 0, 100, 100}));
  ASSERT_TRUE(QJZSL_surface_reset_target());
  uint8_t* block = Graphics::Surface_GrabRect(t, 0, 0, 128, 128);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(WordAt(block, 128, 100, 100), kRed);
  EXPECT_EQ(WordAt(block, 128, 101, 0), 0u);
  EXPECT_EQ(WordAt(block, 128, 0, 101), 0u);
  MemoryManager::Free(block);
}

// A surface is copied into a fixed buffer and from it into a second surface. Both the buffer bytes
// and the second surface must match the pattern. The provider is removed at the end so later tests
// run without it.
TEST_F(SurfaceGL, BuffersRoundTripASurfacesPixels) {
  InstallSurfaceBufferProvider();
  const int s = GR_Surface_Create(64, 64, -1);
  std::vector<uint32_t> pattern(64 * 64);
  // Every pixel is opaque and differs by index, so a shifted row or column would show in the
  // comparison.
  for (uint32_t i = 0; i < pattern.size(); ++i) pattern[i] = 0xFF000000u | (i * 2654435761u >> 8);
  Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(pattern.data()), TextureOf(s), 0, 0, 64, 64);
  const int out = CreateBuffer(64 * 64 * 4, eBuffer_Fixed, 1);
  ASSERT_GE(out, 0);
  GetIBuffer(out)->GetSurface(s, 0, 0, 0);
  const int other = GR_Surface_Create(64, 64, -1);
  GetIBuffer(out)->SetSurface(other, 0, 0);
  EXPECT_EQ(Pixels(other), pattern);
  EXPECT_EQ(std::memcmp(GetIBuffer(out)->m_pData, pattern.data(), pattern.size() * 4), 0);
  FreeIBuffer(out);
  SetBufferRenderProvider(nullptr);
}

}  // namespace
