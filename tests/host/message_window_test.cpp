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

// Two or three captions without a sprite, at render sizes whose window width divides evenly by the number
// of buttons plus one or not: each button keeps its centre (at thirds or quarters of the window's width), is
// wide enough to see and hit, lies inside the window and apart from its neighbours.
TEST_F(MessageWindow, TwoOrThreeButtonsAreWideApartAndInsideTheWindow) {
  const struct {
    float w, h;
    int buttons;
  } cases[] = {{800, 480, 2}, {1920, 1080, 2}, {640, 480, 3}, {800, 600, 3},
               {320, 240, 2}, {320, 240, 3},   {256, 224, 3}, {1366, 768, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ", " << c.buttons << " buttons");
    Open("Yes", "No", c.buttons == 3 ? "Maybe" : "");
    const MessageRect r = getMesageWindowRect(c.w, c.h);
    const MessageButtonLayout l = messageButtonLayout(r, 0, 0);
    ASSERT_EQ(l.count, c.buttons);
    const int wi = static_cast<int>(r.width);
    for (int i = 0; i < l.count; ++i) {
      const MessageRect& b = l.rect[i];
      EXPECT_GE(b.width, r.width / 8) << "button " << i;
      EXPECT_EQ(b.height, 20);
      EXPECT_NEAR(b.x + b.width / 2, r.x + static_cast<float>(wi / (c.buttons + 1) * (i + 1)), 1.0f) << i;
      EXPECT_GE(b.x, r.x) << i;
      EXPECT_LE(b.x + b.width, r.x + r.width) << i;
      EXPECT_EQ(b.y + b.height, r.y + r.height - 20) << i;
      if (i > 0) {
        EXPECT_GE(b.x - (l.rect[i - 1].x + l.rect[i - 1].width), 8.0f) << "gap before " << i;
      }
    }
  }
}

// The pointer is sampled once a pass, but a press and release that both arrive between two passes (a tap, a
// quick click) still count: released over the button, pressed anywhere.
TEST_F(MessageWindow, APressAndReleaseBetweenTwoPassesCount) {
  Open("Yes", "No", "");
  const MessageButtonLayout l = Layout();
  const float x = l.rect[1].x + l.rect[1].width / 2, y = l.rect[1].y + l.rect[1].height / 2;
  const struct {
    const char* what;
    float pressX, pressY, releaseX, releaseY;
    int answer;  // caption number, 0 for none
  } cases[] = {
      {"on the button", x, y, x, y, 2},
      {"pressed elsewhere, released on it", 5, 5, x, y, 2},
      {"pressed on it, released elsewhere", x, y, 5, 5, 0},
      {"outside every button", 5, 5, 5, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IO_Reset();
    Open("Yes", "No", "");
    EXPECT_FALSE(Pass(0, 0, false));
    g_MouseX = static_cast<int>(c.pressX);
    g_MouseY = static_cast<int>(c.pressY);
    IO_Feed_MouseButton(IO_MOUSE_BIT_LEFT, true);
    g_MouseX = static_cast<int>(c.releaseX);
    g_MouseY = static_cast<int>(c.releaseY);
    IO_Feed_MouseButton(IO_MOUSE_BIT_LEFT, false);
    EXPECT_EQ(updateRenderMessageWindow(640, 480), c.answer != 0);
    EXPECT_EQ(windowMessage.bIsInMessageMode, c.answer == 0);
    if (c.answer != 0) {
      EXPECT_EQ(windowMessage.nButtonHit, c.answer);
    }
    EXPECT_EQ(g_MouseButtonDownEdge | g_MouseButtonUpEdge, 0) << "the window's clicks do not reach the game";
    EXPECT_FALSE(Pass(0, 0, false)) << "no second answer from the same click";
  }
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
