// The window path of the host's context seam. It needs an X server: ./test.sh runs it under xvfb-run.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/gl_info.h"
#include "host/gl_context.h"
#include "platform/window_handles.h"
#include "support/context_libraries.h"
#include "support/gl_readback.h"

namespace {
TEST(GLWindowTest, OpensClearsSwapsAndReadsBack) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  g_Sync = 1;

  HostGLOptions options;
  options.width = 320;
  options.height = 200;
  std::string error;
  ASSERT_TRUE(HostGL_OpenWindow(options, error)) << error;
  EXPECT_NE(g_pHostWindow, nullptr);
  EXPECT_NE(g_pHostGLContext, nullptr);
  EXPECT_EQ(g_DeviceWidth, 320);
  EXPECT_EQ(g_DeviceHeight, 200);
  EXPECT_EQ(g_DisplayWidth, 1024);  // xvfb-run -s "-screen 0 1024x768x24"
  EXPECT_EQ(g_DisplayHeight, 768);
  EXPECT_TRUE(GL_HasCurrentContext());

  // The same attributes as the headless context: a 2.1-or-later compatibility context, 24/8 depth/stencil.
  GLint depth = 0, stencil = 0, doubleBuffered = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(stencil, 8);
  EXPECT_EQ(doubleBuffered, GL_TRUE);
  EXPECT_GE(epoxy_gl_version(), 21);

  // Xvfb's GLX has no swap control, so the interval the driver takes cannot be checked here; it must at
  // least be asked for without a GL error.
  HostGL_ApplySwapInterval();

  EXPECT_FALSE(HostGL_OpenWindow(options, error)) << "a second context while one is open";
  EXPECT_EQ(error, "a GL context is already open");

  // Two frames, each cleared, read back from the drawing buffer and presented. (After a swap the back
  // buffer's contents are undefined, so each frame reads back before it swaps.)
  glViewport(0, 0, 320, 200);
  const struct {
    float r, g, b;
    std::array<uint8_t, 4> want;
  } frames[] = {{0, 0, 1, {0, 0, 255, 255}}, {0, 1, 0, {0, 255, 0, 255}}};
  for (const auto& frame : frames) {
    glClearColor(frame.r, frame.g, frame.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const RgbaImage image = ReadFramebufferRgba(0, 0, 0, 320, 200);
    EXPECT_EQ(image.Pixel(0, 0), frame.want);
    EXPECT_EQ(image.Pixel(319, 199), frame.want);
    HostGL_Swap();
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  HostGL_Close();
  EXPECT_FALSE(HostGL_IsOpen());
  EXPECT_EQ(g_pHostWindow, nullptr);
  EXPECT_EQ(g_pHostGLContext, nullptr);
  EXPECT_FALSE(HostGL_ApplySwapInterval()) << "no window";
  EXPECT_FALSE(GL_HasCurrentContext());
}

// The window's close (SDL's video shut down with it) leaves loaded every library its open loaded: the display
// libraries, the GL library and the GL driver, whose process-lifetime blocks only its own data points at.
TEST(GLWindowTest, TheCloseLeavesLoadedEveryLibraryTheOpenLoaded) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  EXPECT_EXIT(OpenCloseAndExit(HostGL_OpenWindow), testing::ExitedWithCode(0), "");
}
}  // namespace
