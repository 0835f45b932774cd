#pragma once
// The fixture of every test that needs OpenGL. The first SetUp of a test binary opens the host's headless
// context (a 256 x 256 EGL pbuffer, debug context) on Mesa's software rasteriser: LIBGL_ALWAYS_SOFTWARE=1
// and GALLIUM_DRIVER=llvmpipe are set before the context exists, so a machine with a GPU renders like CI.
// The context stays open for the rest of the binary and belongs to the main thread: GL tests stay
// single-threaded.
//
// Each test starts from clean GL state (no program, framebuffer, buffers or textures bound, the fixed
// switches off, the whole default framebuffer as viewport, cleared to transparent black, depth 1, stencil
// 0). A GL error reported through KHR_debug fails the test at the call that caused it, and TearDown fails it
// for any error still pending in glGetError().
#include <gtest/gtest.h>

#include "gfx/gl.h"

constexpr int kGLTestWidth = 256;
constexpr int kGLTestHeight = 256;

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Restores the clean state described above.
  static void ResetGLState();
};
