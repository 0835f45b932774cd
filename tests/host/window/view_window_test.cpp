// The view on the SDL window. It needs an X server: ./test.sh runs it under xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/render_target.h"
#include "host/app_launch.h"
#include "host/bundle.h"
#include "host/gl_context.h"
#include "host/gl_view.h"
#include "support/gl_call_recorder.h"
#include "support/gl_readback.h"
#include "support/recording_console.h"

namespace {
TEST(GLViewWindowTest, TheViewOpensTheWindowSizesItBracketsFramesAndTitlesIt) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
  // Mesa's software rasterizer is forced before the view makes its context, so the GL context
  // needs no GPU under Xvfb.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  ResetLaunchState();
  g_CommandLineProcessed = true;

  GLViewOptions options;
  options.width = 400;
  options.height = 300;
  {
    QJGLView view(options);
    ASSERT_NE(view.getContext(), nullptr);
    EXPECT_EQ(g_pHostView, &view);
    const FramebufferBits bits = DefaultFramebufferBits();
    EXPECT_EQ(bits.alpha, 8);
    EXPECT_EQ(bits.depth, 24);
    EXPECT_EQ(bits.stencil, 8);
    int w = 0, h = 0, pw = 0, ph = 0;
    view.surfaceSizes(&w, &h, &pw, &ph);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(pw, 400) << "X11 has no separate backing resolution";
    EXPECT_EQ(g_DeviceWidth, 400);
    EXPECT_EQ(g_WindowHeight, 300);
    EXPECT_EQ(g_DisplayWidth, 1024);  // xvfb-run -s "-screen 0 1024x768x24"

    {
      GLCallRecorder<&epoxy_glGenFramebuffers> framebuffers;
      ConsoleRecording console;
      view.setRenderSize(640, 480);
      // Asking again for the same size makes no second framebuffer and logs nothing more: the
      // counts below stay at one.
      view.setRenderSize(640, 480);
      EXPECT_EQ(framebuffers.Count(), 1u);
      EXPECT_EQ(console.debug.messages.size(), 1u) << console.debug.All();
      EXPECT_EQ(console.debug.All(),
                "!!!!########  rendersize=(640.000000,480.000000) - displayWidthHeight(1024,768)\n");
    }

    // The depth is taken once, so each frame, flipped or not, must pop whatever beginRender
    // pushed.
    const int levels = countRenderBufferStack();
    for (bool flip : {false, true}) {
      SCOPED_TRACE(flip);
      const unsigned long long swaps = HostGL_SwapCount();
      view.beginRender(false);
      glClearColor(0, 1, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      const RgbaImage image = ReadFramebufferRgba(0, 0, 0, 400, 300);
      // The far corner (399, 299) reading green shows the clear covered the whole 400x300 area
      // read back.
      EXPECT_EQ(image.Pixel(399, 299), (std::array<uint8_t, 4>{0, 255, 0, 255}));
      view.endRender(flip, 400, 300);
      // Each endRender swaps exactly once, whether flip is false or true.
      EXPECT_EQ(HostGL_SwapCount(), swaps + 1);
      EXPECT_EQ(countRenderBufferStack(), levels);
    }
    setWaitForVBlank(true);  // the bridge reaches the view; Xvfb has no swap control to read back

    // The surrounding quotes are stripped before the name becomes the title.
    PropagateGameName("\"My Game\"");
    EXPECT_STREQ(HostGL_Title(), "My Game");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_FALSE(HostGL_IsOpen()) << "the view closes its window";
  EXPECT_EQ(g_pHostView, nullptr);
  // Launch state and title are restored so later tests in the binary start from their reset
  // values.
  ResetLaunchState();
  HostGL_SetTitle("");
}
}  // namespace
