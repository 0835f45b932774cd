#pragma once
// Host views on the headless context. The context is opened by the first view of the binary and stays open
// (views made here leave it open when they go): closing a context that has drawn makes the software
// rasteriser leave a few blocks behind, which the leak checker would report. Each view sees a surface of its
// own frame size; GL errors still pending when a view goes fail the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "gfx/gl.h"
#include "host/app_launch.h"
#include "host/bundle.h"
#include "host/gl_view.h"

class HeadlessViewTest : public ::testing::Test {
 public:
  // Opens the shared context (1024 x 768, RGBA8, depth 24, stencil 8) the first time; later calls find it.
  static bool OpenShared(const HostGLOptions&, std::string& error) {
    if (HostGL_IsOpen()) return true;
    HostGLOptions options;
    options.width = 1024;
    options.height = 768;
    return HostGL_OpenHeadless(options, error);
  }
  static void KeepOpen() {}
  // The surface of the view being made: its frame, in points and pixels alike.
  static void FrameSizes(int* w, int* h, int* pw, int* ph) {
    if (w != nullptr) *w = s_frameWidth;
    if (h != nullptr) *h = s_frameHeight;
    if (pw != nullptr) *pw = s_frameWidth;
    if (ph != nullptr) *ph = s_frameHeight;
  }
  static GLViewOptions Options(int width, int height, GLSurfaceSizeQuery sizes = nullptr) {
    s_frameWidth = width;
    s_frameHeight = height;
    GLViewOptions options;
    options.width = width;
    options.height = height;
    options.open = OpenShared;
    options.close = KeepOpen;
    options.sizes = sizes != nullptr ? sizes : FrameSizes;
    return options;
  }

 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    ResetLaunchState();
    g_CommandLineProcessed = true;  // nothing to hand over here
    g_backingScaleFactor = 1.0;
  }
  void TearDown() override {
    CloseView();
    ResetLaunchState();
    ResetBundle();
  }

  QJGLView& OpenView(int width, int height, GLSurfaceSizeQuery sizes = nullptr) {
    view_ = std::make_unique<QJGLView>(Options(width, height, sizes));
    return *view_;
  }
  void CloseView() {
    if (view_ != nullptr && view_->getContext() != nullptr) {
      for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        ADD_FAILURE() << "GL error pending: 0x" << std::hex << error;
    }
    view_.reset();
  }

  std::unique_ptr<QJGLView> view_;
  static inline int s_frameWidth = 0, s_frameHeight = 0;
};
