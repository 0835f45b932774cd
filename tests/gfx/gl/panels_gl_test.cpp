// The host's panels drawn by the renderer over a cleared 640 x 480 frame, against goldens: the message sheet,
// the text-input panel holding "12abc", the yes/no panel and the login panel.
#include <gtest/gtest.h>

#include <cstring>

#include "host/panels.h"
#include "resource/gl/text_gl_fixture.h"
#include "runner/game_flags.h"
#include "runner/input_query.h"
#include "support/golden_image.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class PanelsGL : public TextGLTest {
 protected:
  void SetUp() override {
    TextGLTest::SetUp();
    Panels_Reset();
    InputQuery_Reset();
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
    Panels_Reset();
    InputQuery_Reset();
    g_isVorn = false;
    TextGLTest::TearDown();
  }

  RgbaImage Frame() {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.1f, 0.1f, 0.15f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Panels_Draw(kWidth, kHeight);
    // The panels draw as onto the window, whose top is GL's last row; an object's rows come back bottom-up.
    const RgbaImage read = ReadFramebufferRgba(frame_, 0, 0, kWidth, kHeight);
    RgbaImage picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(picture.At(0, y), read.At(0, kHeight - 1 - y), static_cast<size_t>(kWidth) * 4);
    return picture;
  }

  GLuint colour_ = 0, frame_ = 0;
};

TEST_F(PanelsGL, EachPanelMatchesItsGolden) {
  showMessage("Meteorax", "The high scores were saved.", 1);
  EXPECT_TRUE(MatchesGolden(Frame(), "panel_message"));
  Panels_Reset();

  DisplayMessageView(nullptr, "How many ships?", "12abc");
  EXPECT_TRUE(MatchesGolden(Frame(), "panel_input"));
  Panels_Reset();

  DisplayQuestionView("Start a new game?");
  EXPECT_TRUE(MatchesGolden(Frame(), "panel_question"));
  Panels_Reset();

  loginDialogAsync("player", "secret", 2);
  EXPECT_TRUE(MatchesGolden(Frame(), "panel_login"));
}

TEST_F(PanelsGL, DrawingPutsTheRenderersStateBack) {
  Draw_Color = 0x80123456u;
  GR_Text_Set_HAlign(2);
  float projection[16];
  Graphics::GetMatrix(eMatrix_Projection, projection);
  DisplayQuestionView("Quit?");
  Frame();
  EXPECT_EQ(Draw_Color, 0x80123456u);
  EXPECT_EQ(GR_Text_Get_HAlign(), 2);
  float after[16];
  Graphics::GetMatrix(eMatrix_Projection, after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], projection[i]) << i;
}

}  // namespace
