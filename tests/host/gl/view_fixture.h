#pragma once
// Host views on the headless context. Each test makes its own view, which opens (and on destruction closes)
// the context at the view's frame size; GL errors still pending when the view goes fail the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gfx/gl.h"
#include "host/app_launch.h"
#include "host/bundle.h"
#include "host/gl_view.h"

class HeadlessViewTest : public ::testing::Test {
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
    GLViewOptions options;
    options.width = width;
    options.height = height;
    options.open = HostGL_OpenHeadless;
    options.sizes = sizes;
    view_ = std::make_unique<QJGLView>(options);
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
};
