// The host's panels drawn by the renderer over a cleared 640 x 480 frame, against goldens: the message sheet,
// the text-input panel holding "12abc", the yes/no panel, the login panel, the download settings sheet and the
// download panel half way.
#include <gtest/gtest.h>

#include "host/panels.h"
#include "gfx/gl/window_frame_fixture.h"
#include "runner/async/input_query.h"
#include "support/golden_image.h"

namespace {

class PanelsGL : public WindowFrameGLTest {
 protected:
  void SetUp() override {
    WindowFrameGLTest::SetUp();
    Panels_Reset();
    InputQuery_Reset();
    // The frame is drawn on the headless context: no window is open, and a panel asked for where no window
    // is would be answered at once instead of shown.
    Panels_SetWindowStandIn(true);
  }
  void TearDown() override {
    Panels_SetWindowStandIn(false);
    Panels_Reset();
    InputQuery_Reset();
    WindowFrameGLTest::TearDown();
  }
  static void ShowDownloadPanelHalfWay() {
    DisplayDownloadView();
    DownloadView_SetLabel("127.0.0.1 port 51268");
    DownloadView_SetMessage("Connecting...");
    DownloadView_SetProgress(0.5);
  }
  RgbaImage Frame() {
    BeginFrame();
    Panels_Draw(kWidth, kHeight);
    return ReadFrame();
  }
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
  Panels_Reset();

  // The settings sheet in front of the download panel.
  ShowDownloadPanelHalfWay();
  DisplayDownloadSettings("127.0.0.1", "51268");
  EXPECT_TRUE(MatchesGolden(Frame(), "panel_download_settings"));
}

// Download mode draws its panel before any game is loaded, so with the older built-in font (the rom disk's
// debug font), alone on a black frame (Panels_PresentAlone): drawn so here, it is the picture the program
// shows in its window (the host's window suite compares the two).
TEST_F(PanelsGL, TheDownloadPanelMatchesItsGoldenAsDownloadModeDrawsIt) {
  g_isVorn = false;
  FINALIZE_Graphics_Text();  // the default font is made again, for a file of the older generation
  ShowDownloadPanelHalfWay();
  BeginFrame();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Panels_Draw(kWidth, kHeight);
  // As a window shows it: opaque (the blended text leaves other alpha values in the frame).
  RgbaImage shown = ReadFrame();
  for (size_t i = 3; i < shown.pixels.size(); i += 4) shown.pixels[i] = 255;
  EXPECT_TRUE(MatchesGolden(shown, "download_panel"));
}

TEST_F(PanelsGL, DrawingPutsTheRenderersStateBack) {
  BeginFrame();
  GR_D3D_Set_View_Area(0.0f, 0.0f, 320.0f, 200.0f, 0.0f);
  Draw_Color = 0x80123456u;
  GR_Text_Set_HAlign(2);
  float projection[16];
  Graphics::GetMatrix(eMatrix_Projection, projection);
  DisplayQuestionView("Quit?");
  Panels_Draw(kWidth, kHeight);
  EXPECT_EQ(Draw_Color, 0x80123456u);
  EXPECT_EQ(GR_Text_Get_HAlign(), 2);
  float after[16];
  Graphics::GetMatrix(eMatrix_Projection, after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], projection[i]) << i;
}

}  // namespace
