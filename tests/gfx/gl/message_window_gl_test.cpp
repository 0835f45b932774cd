// The in-game message window and draw_highscore drawn by the renderer into a 640 x 480 frame, against
// goldens: one button, three sprite buttons (64 x 32, three frames), string entry, and the high-score rows.
#include <gtest/gtest.h>

#include <vector>

#include "draw/window_settings.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/high_score.h"
#include "gameplay/interaction_functions.h"
#include "gfx/gl/window_frame_fixture.h"
#include "host/message_window.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "resource/sprite.h"
#include "runner/run/run_state.h"
#include "support/golden_image.h"
#include "support/plain_frame_sprite.h"

namespace {

class MessageWindowGL : public WindowFrameGLTest {
 protected:
  void SetUp() override {
    WindowFrameGLTest::SetUp();
    MessageWindow_Reset();
    IO_Reset();
  }
  void TearDown() override {
    MessageWindow_Reset();
    IO_Reset();
    Run_Paused = false;
    HighScore_Reset();
    WindowFrameGLTest::TearDown();
  }
  RgbaImage Pass() {
    BeginFrame();
    updateRenderMessageWindow(kWidth, kHeight);
    return ReadFrame();
  }
  static void Open(const char* a, const char* b, const char* c, int mode = 0) {
    windowMessage.message = "Your ship was lost.\nTry again?";
    windowMessage.button[0].text = a;
    windowMessage.button[1].text = b;
    windowMessage.button[2].text = c;
    enterMessageWindowMode(mode);
  }
  // A 64 x 32 sprite of three plain frames (dark, light, bright), one own texture each.
  static CSprite* ButtonSprite() { return PlainFrameSprite(64, 32, {0x305030u, 0x60A060u, 0x80F0F0u}); }
};

TEST_F(MessageWindowGL, OneButtonMatchesItsGolden) {
  Open("OK", "", "");
  g_MouseX = g_MouseY = 0;
  EXPECT_TRUE(MatchesGolden(Pass(), "message_one_button"));
}

TEST_F(MessageWindowGL, ThreeSpriteButtonsShowTheirFramesUnderThePointer) {
  CSprite* sprite = ButtonSprite();
  ASSERT_EQ(sprite->m_numb, 3);
  Message_SetButtonSprite(sprite);
  Open("Yes", "No", "Maybe");
  const MessageButtonLayout layout = messageButtonLayout(getMesageWindowRect(kWidth, kHeight), 64, 32);
  // The pointer held over the second button: its pressed frame.
  g_MouseX = static_cast<int>(layout.rect[1].x + 10);
  g_MouseY = static_cast<int>(layout.rect[1].y + 10);
  g_DoMouseButton = 1;
  EXPECT_TRUE(MatchesGolden(Pass(), "message_three_sprites"));
}

TEST_F(MessageWindowGL, StringEntryMatchesItsGolden) {
  windowMessage.getStringText = "PLAYER 1";
  Open("Ok", "", "", 1);
  EXPECT_TRUE(MatchesGolden(Pass(), "message_string_entry"));
}

TEST_F(MessageWindowGL, DrawHighscoreRightAlignsTheScores) {
  FINALIZE_Code_Function();
  InitInteractionFunctions();
  HighScore_Reset();
  INITIALIZE_Score();
  HighScore_Add("ann", 4200);
  HighScore_Add("bob", 310);
  HighScore_Add("cy", 7);
  BeginFrame();
  Draw_Color = 0xFFFFFFFFu;
  Call("draw_highscore", {Real(10), Real(20), Real(200), Real(120)});
  // Upwards from (300, 470) to (460, 370).
  Draw_Color = 0xFF00FFFFu;
  Call("draw_highscore", {Real(300), Real(470), Real(460), Real(370)});
  EXPECT_TRUE(MatchesGolden(ReadFrame(), "draw_highscore"));
  FINALIZE_Code_Function();
  Window_Caption_Set(nullptr);
}

}  // namespace
