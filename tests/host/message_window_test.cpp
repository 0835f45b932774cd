// The in-game message window's layout, clicks and text entry worked through the input feed pass by pass
// (no drawing: the renderer is closed), its pause, its refusal while the game quits, and the high-score key
// reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/message_window.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "runner/load/game_flags.h"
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

// A lone button, and the text entry's "Ok", in a window of the game's own size whose width is no multiple
// of 8: the box's width less a quarter of it, in whole pixels, on each side; the box keeps its place.
TEST_F(MessageWindow, ALoneButtonIsTheBoxLessAQuarterEachSide) {
  const struct {
    float viewWidth;
    float width;  // the button's
  } cases[] = {{1366, 343}, {1020, 256}, {750, 189}, {854, 215}, {1334, 335},
               {641, 160.5f}, {643, 161.5f}, {640, 160}};
  for (int mode = 0; mode < 2; ++mode) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.viewWidth << " wide, mode " << mode);
      Open(mode == 1 ? "Ok" : "", "", "", mode);
      const MessageWindowLayout l = messageWindowLayout(c.viewWidth, 480, 0, 0);
      const MessageRect standard = getMesageWindowRect(c.viewWidth, 480);
      EXPECT_EQ(l.box.x, standard.x);
      EXPECT_EQ(l.box.width, standard.width);
      ASSERT_EQ(l.buttons.count, 1);
      const MessageRect& b = l.buttons.rect[0];
      EXPECT_EQ(b.width, c.width);
      const int wi = static_cast<int>(standard.width);
      const int centre = mode == 1 ? 3 * wi / 4 : wi / 2;
      EXPECT_EQ(b.x, standard.x + static_cast<float>(centre - static_cast<int>(c.width) / 2));
      // The entry's, centred at three quarters, reaches the box's right side (within the pixel its halving
      // rounds away).
      EXPECT_LE(b.x + b.width, l.box.x + l.box.width + (mode == 1 ? 2.0f : 0.0f));
    }
  }
}

// A text entry with no message lines in a small view: the field at the box's middle above the "Ok" button
// fits the standard box, which keeps its size and place.
TEST_F(MessageWindow, AnEntryThatFitsTheStandardBoxKeepsIt) {
  for (const float h : {200.0f, 210.0f, 230.0f}) {
    SCOPED_TRACE(h);
    Open("Ok", "", "", 1);
    const MessageWindowLayout l = messageWindowLayout(300, h, 0, 0);
    const MessageRect standard = getMesageWindowRect(300, h);
    EXPECT_EQ(l.box.y, standard.y);
    EXPECT_EQ(l.box.height, standard.height);
    EXPECT_EQ(l.field.y, messageStringFieldRect(standard).y);
    EXPECT_LE(l.field.y + l.field.height, l.buttons.rect[0].y);
  }
}

// Sprite buttons keep the sprite's size and the standard box as long as they lie apart inside it; the box
// grows (centred) only where they would overlap or leave it.
TEST_F(MessageWindow, SpriteButtonsGrowTheBoxOnlyWhereTheyWouldOverlapOrLeaveIt) {
  const struct {
    float w, h;
    int buttons;
    int mode;
    float boxWidth;  // the standard box's, w / 2, unless grown
  } cases[] = {
      {560, 420, 3, 0, 280}, {520, 390, 3, 0, 260}, {400, 300, 3, 0, 256}, {600, 400, 2, 0, 300},
      {380, 300, 2, 0, 192}, {140, 200, 1, 0, 70},  {100, 200, 1, 0, 64},  {300, 300, 1, 1, 150},
      {200, 300, 1, 1, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << ", " << c.buttons << " sprite buttons, mode "
                                      << c.mode);
    Open("A", c.buttons > 1 ? "B" : "", c.buttons > 2 ? "C" : "", c.mode);
    const MessageWindowLayout l = messageWindowLayout(c.w, c.h, 64, 32);
    EXPECT_EQ(l.box.width, c.boxWidth);
    EXPECT_EQ(l.box.x, c.boxWidth == c.w / 2 ? c.w / 4 : std::floor((c.w - c.boxWidth) / 2));
    ASSERT_EQ(l.buttons.count, c.buttons);
    for (int i = 0; i < l.buttons.count; ++i) {
      const MessageRect& b = l.buttons.rect[i];
      EXPECT_EQ(b.width, 64) << i;
      EXPECT_EQ(b.height, 32) << i;
      EXPECT_GE(b.x, l.box.x) << i;
      EXPECT_LE(b.x + b.width, l.box.x + l.box.width) << i;
      if (i > 0) {
        EXPECT_LE(l.buttons.rect[i - 1].x + 64, b.x) << "overlaps button " << i - 1;
      }
    }
  }
}

// A caption is drawn on one line: its line breaks (CR LF, LF CR, CR, LF, and in the older model an
// unescaped '#') become spaces; the newer model draws '#' as it is.
TEST_F(MessageWindow, ACaptionsLineBreaksAreDrawnAsSpaces) {
  const bool vorn = g_isVorn;
  const struct {
    bool newer;
    const char* text;
    const char* drawn;
  } cases[] = {
      {true, "Yes\nplease", "Yes please"},   {true, "Yes\r\nplease", "Yes please"},
      {true, "Yes\n\rplease", "Yes please"}, {true, "a\rb\n\nc", "a b  c"},
      {true, "No #1", "No #1"},              {false, "Yes#please", "Yes please"},
      {false, "No \\#1", "No \\#1"},         {false, "#Go#", " Go "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    g_isVorn = c.newer;
    Open("OK", c.text, "");
    const MessageWindowLayout l = messageWindowLayout(640, 480, 0, 0);
    ASSERT_EQ(l.buttons.count, 2);
    EXPECT_EQ(l.caption[1], c.drawn);
  }
  g_isVorn = vorn;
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
