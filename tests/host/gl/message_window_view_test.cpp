// The in-game message window in a view whose window is smaller than the game's render size (a game fitted to
// a smaller screen): the window's pass lays the box out in the window's own pixels, those the pointer is read
// in, so the box and its buttons lie inside the window and a click where a button shows answers it.
#include <gtest/gtest.h>

#include "gfx/display_state.h"
#include "host/message_window.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "runner/run/run_state.h"
#include "view_fixture.h"

namespace {

void FittedSurface(int* w, int* h, int* pw, int* ph) {
  if (w != nullptr) *w = 480;
  if (h != nullptr) *h = 288;
  if (pw != nullptr) *pw = 480;
  if (ph != nullptr) *ph = 288;
}

class MessageWindowInAFittedView : public HeadlessViewTest {
 protected:
  void SetUp() override {
    HeadlessViewTest::SetUp();
    MessageWindow_Reset();
    IO_Reset();
  }
  void TearDown() override {
    MessageWindow_Reset();
    IO_Reset();
    Run_Paused = false;
    HeadlessViewTest::TearDown();
  }
};

TEST_F(MessageWindowInAFittedView, TheBoxLiesInsideTheWindowAndItsButtonsAnswerThere) {
  // An 800 x 480 game in a 480 x 288 window.
  QJGLView& view = OpenView(800, 480, FittedSurface);
  ASSERT_NE(view.getContext(), nullptr);
  ASSERT_EQ(view.renderWidth(), 800);
  ASSERT_EQ(g_DeviceWidth, 480);
  ASSERT_EQ(g_DeviceHeight, 288);

  windowMessage.message = "Hello";
  windowMessage.button[0].text = "Yes";
  windowMessage.button[1].text = "No";
  enterMessageWindowMode(0);
  const MessageWindowLayout l = messageWindowLayout(480, 288, 0, 0);
  EXPECT_GE(l.box.x, 0);
  EXPECT_GE(l.box.y, 0);
  EXPECT_LE(l.box.x + l.box.width, 480);
  EXPECT_LE(l.box.y + l.box.height, 288);
  ASSERT_EQ(l.buttons.count, 2);
  for (int i = 0; i < 2; ++i) {
    const MessageRect& b = l.buttons.rect[i];
    EXPECT_TRUE(b.x >= l.box.x && b.x + b.width <= l.box.x + l.box.width) << i;
    EXPECT_TRUE(b.y >= l.box.y && b.y + b.height <= l.box.y + l.box.height) << i;
  }

  // A press held over "No" as the window shows it, then its release: the answer is "No".
  const MessageRect& no = l.buttons.rect[1];
  g_MouseX = static_cast<int>(no.x + no.width / 2);
  g_MouseY = static_cast<int>(no.y + no.height / 2);
  g_DoMouseButton = IO_MOUSE_BIT_LEFT;
  performMessageStep();
  g_DoMouseButton = 0;
  performMessageStep();
  EXPECT_FALSE(windowMessage.bIsInMessageMode);
  EXPECT_EQ(windowMessage.nButtonHit, 2);
}

}  // namespace
