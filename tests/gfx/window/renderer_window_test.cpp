// The renderer on the host's SDL2 window: start-up, one frame with a clear and a batch, and the host's swap,
// without a GL error. It needs an X server: ./test.sh runs it under xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/gl.h"
#include "gfx/graphics_display.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_region.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "host/gl_context.h"
#include "support/gl_readback.h"
#include "support/test_window.h"

namespace {
TEST(RendererWindowTest, InitAFrameAndASwapRaiseNoGLError) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  std::string error;
  ASSERT_TRUE(OpenHiddenTestWindow(320, 200, error)) << error;
  EXPECT_EQ(GR_Window_Get_Region_Width(), 320);
  EXPECT_EQ(GR_Window_Get_Region_Height(), 200);

  ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 8));
  ASSERT_TRUE(g_GraphicsInitialised);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(GR_D3D_Start_Frame());
  Graphics::Clear(0xFF800000u, 1.0f, 0, 3);  // dark blue
  GR_D3D_Set_View_Area(0.0f, 0.0f, 320.0f, 200.0f, 0.0f);
  auto* v = static_cast<SVertex*>(
      Graphics::AllocVerts(PRIMITIVE_TRIANGLE_STRIP, g_SolidWhiteTexturePtr, VERTEX_FORMAT_TEXTURED, 4));
  ASSERT_NE(v, nullptr);
  v[0] = {10, 10, 0, 0xFF00FFFFu, 0, 0};
  v[1] = {50, 10, 0, 0xFF00FFFFu, 1, 0};
  v[2] = {10, 50, 0, 0xFF00FFFFu, 0, 1};
  v[3] = {50, 50, 0, 0xFF00FFFFu, 1, 1};
  ASSERT_TRUE(GR_D3D_Finish_Frame(true));
  EXPECT_TRUE(g_fFlip);
  // The drawing buffer before the swap: the quad (yellow) over the clear.
  const RgbaImage quad = ReadFramebufferRgba(0, 20, 20, 1, 1);
  const RgbaImage clear = ReadFramebufferRgba(0, 100, 100, 1, 1);
  EXPECT_EQ(std::vector<uint8_t>(quad.pixels.begin(), quad.pixels.end()),
            (std::vector<uint8_t>{255, 255, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(clear.pixels.begin(), clear.pixels.end()),
            (std::vector<uint8_t>{0, 0, 128, 255}));
  HostGL_Swap();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  FINALIZE_Graphics_Display();
  FINALIZE_Graphics_Texture();
  GR_D3D_End();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The window and its context stay open to the end of the process: the driver does not free everything
  // its draws made when a context is destroyed, which the leak checker would report.
}
}  // namespace
