// The in-game message window's layout, clicks and text entry worked through the input feed pass by pass
// (no drawing: the renderer is closed), its pause, its refusal while the game quits, and the high-score key
// reader.
#include <gtest/gtest.h>

#include <string>

#include "host/message_window.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "runner/run/run_state.h"
#include "support/recording_console.h"

namespace {

class MessageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageWindow_Reset();
    IO_Reset();
    Run_Paused = false;
  }
  void TearDown() override {
    MessageWindow_Reset();
    IO_Reset();
    Run_Paused = false;
    Run_Running = false;
  }
  static void Open(const char* a, const char* b, const char* c, int mode = 0) {
    windowMessage.button[0].text = a;
    windowMessage.button[1].text = b;
    windowMessage.button[2].text = c;
    enterMessageWindowMode(mode);
  }
  // One pass of a 640 x 480 view with the pointer at (x, y) and the left button held or not.
  static bool Pass(float x, float y, bool down) {
    g_MouseX = static_cast<int>(x);
    g_MouseY = static_cast<int>(y);
    g_DoMouseButton = down ? 1 : 0;
    return updateRenderMessageWindow(640, 480);
  }
  static MessageButtonLayout Layout() { return messageButtonLayout(getMesageWindowRect(640, 480), 0, 0); }
};

TEST_F(MessageWindow, ButtonsAreLaidOutByTheirCount) {
  Open("OK", "", "");
  const MessageRect r = getMesageWindowRect(640, 480);
  EXPECT_EQ(r.x, 160);
  EXPECT_EQ(r.y, 120);
  MessageButtonLayout one = Layout();
  ASSERT_EQ(one.count, 1);
  EXPECT_EQ(one.rect[0].width, r.width / 2);
  EXPECT_EQ(one.rect[0].x + one.rect[0].width / 2, r.x + r.width / 2);
  EXPECT_EQ(one.rect[0].y + one.rect[0].height, r.y + r.height - 20);

  Open("A", "B", "C");
  const MessageButtonLayout three = messageButtonLayout(r, 64, 32);
  ASSERT_EQ(three.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(three.rect[i].width, 64);
    EXPECT_EQ(three.rect[i].height, 32);
    EXPECT_EQ(three.rect[i].x + 32, r.x + r.width * (i + 1) / 4) << i;
    EXPECT_EQ(three.caption[i], i);
  }

  // No caption at all: one button, so the window can close.
  Open("", "", "");
  EXPECT_EQ(Layout().count, 1);
}

TEST_F(MessageWindow, AClickIsAPressReleasedOverTheButton) {
  Open("", "Go", "");
  const MessageRect b = Layout().rect[0];
  const float cx = b.x + b.width / 2, cy = b.y + b.height / 2;
  // Pressed on it, moved off, released: no click.
  EXPECT_FALSE(Pass(cx, cy, true));
  EXPECT_FALSE(Pass(5, 5, true));
  EXPECT_FALSE(Pass(5, 5, false));
  EXPECT_TRUE(windowMessage.bIsInMessageMode);
  EXPECT_TRUE(Run_Paused);
  // Pressed outside, moved onto it, released there: a click on caption 2.
  EXPECT_FALSE(Pass(5, 5, true));
  EXPECT_FALSE(Pass(cx, cy, true));
  g_mac_keysDown['A'] = 1;
  EXPECT_TRUE(Pass(cx, cy, false));
  EXPECT_FALSE(windowMessage.bIsInMessageMode);
  EXPECT_FALSE(Run_Paused);
  EXPECT_EQ(windowMessage.nButtonHit, 2);
  EXPECT_EQ(g_mac_keysDown['A'], 0) << "the feed's keys are cleared";
}

TEST_F(MessageWindow, StringEntryTakesEachPressOnceAndEndsOnEnter) {
  windowMessage.getStringText = "A";
  Open("Ok", "", "", 1);
  const MessageRect r = getMesageWindowRect(800, 600);
  EXPECT_EQ(r.x, 200);
  EXPECT_EQ(r.y, 150);
  EXPECT_EQ(r.width, 400);
  EXPECT_EQ(r.height, 300);
  EXPECT_EQ(messageStringFieldRect(r).width, 320);
  g_mac_keysDownEdge['B'] = 1;
  g_mac_keysDownEdge['7'] = 1;
  g_mac_keysDownEdge[' '] = 1;
  EXPECT_FALSE(Pass(0, 0, false));
  EXPECT_FALSE(Pass(0, 0, false));  // the edges were read once
  EXPECT_EQ(windowMessage.getStringText, "AB7 ");
  g_mac_keysDownEdge[46] = 1;
  EXPECT_FALSE(Pass(0, 0, false));
  EXPECT_EQ(windowMessage.getStringText, "AB7");
  g_mac_keysDownEdge[13] = 1;
  EXPECT_TRUE(Pass(0, 0, false));
  EXPECT_FALSE(windowMessage.bIsInMessageMode);
}

TEST_F(MessageWindow, WhileTheGameQuitsMessagesAreRefused) {
  Run_Running = false;
  ConsoleRecording console;
  EXPECT_EQ(Message_ShowMessage("Bye", "OK", "", ""), 0);
  EXPECT_EQ(console.debug.All(), "Messages are disabled whilst game is quitting on Mac (Bye)\n");
  EXPECT_FALSE(windowMessage.bIsInMessageMode);
}

TEST_F(MessageWindow, TheHighScoreReaderTypesIntoTheInputString) {
  IO_String_Set("AB");
  g_mac_keysDownEdge['C'] = 1;
  g_mac_keysDownEdge[46] = 1;
  processHighScoreChars();
  EXPECT_STREQ(IO_String_Get(), "AC");
  EXPECT_EQ(g_mac_keysDownEdge['C'], 0);
  processHighScoreChars();
  EXPECT_STREQ(IO_String_Get(), "AC");
}

}  // namespace
