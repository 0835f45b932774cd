#pragma once
// Text and shape drawing into a 640 x 480 frame drawn as onto the window (y down from the top), on the
// headless context: a framebuffer object stands in for the window and the picture is read back top row first.
#include <cstring>

#include "resource/gl/text_gl_fixture.h"
#include "runner/load/game_flags.h"

class WindowFrameGLTest : public TextGLTest {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  void SetUp() override {
    TextGLTest::SetUp();
    g_isVorn = true;  // the newer built-in default font
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glGenFramebuffers(1, &frame_);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    g_DeviceWidth = kWidth;
    g_DeviceHeight = kHeight;
  }
  void TearDown() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frame_);
    glDeleteRenderbuffers(1, &colour_);
    g_DeviceWidth = kGLTestWidth;
    g_DeviceHeight = kGLTestHeight;
    g_isVorn = false;
    TextGLTest::TearDown();
  }

  // Clears the frame, sets the window's pixels as the view.
  void BeginFrame() {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GR_D3D_Set_View_Port(0, 0, kWidth, kHeight);
    GR_D3D_Set_View_Area(0.0f, 0.0f, kWidth, kHeight, 0.0f);
  }
  // The frame's picture: the window's top is GL's last row, while an object's rows read back bottom-up.
  RgbaImage ReadFrame() {
    Graphics::Flush();
    const RgbaImage read = ReadFramebufferRgba(frame_, 0, 0, kWidth, kHeight);
    RgbaImage picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(picture.At(0, y), read.At(0, kHeight - 1 - y), static_cast<size_t>(kWidth) * 4);
    return picture;
  }

  GLuint colour_ = 0, frame_ = 0;
};
