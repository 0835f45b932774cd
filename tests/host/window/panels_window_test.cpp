// The blocking question and input dialogs and the in-game message window in a window (./test.sh runs it
// under xvfb-run): their loops pump SDL events while they wait (the panels present frames) and end with the
// answer given through synthetic key, text and pointer events that arrive meanwhile.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "host/error_window.h"
#include "host/gl_context.h"
#include "host/message_window.h"
#include "host/panels.h"
#include "host/sdl_input.h"
#include "input/input_lifecycle.h"
#include "gfx/display_state.h"
#include "runner/run/run_state.h"
#include "os/message.h"
#include "platform/window_handles.h"
#include "runner/async/input_query.h"
#include "support/test_window.h"

namespace {

SDL_Event Key(Uint32 type, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  return e;
}

// Pushed from SDL's timer thread once the dialog has been waiting for a while.
Uint32 AnswerYes(Uint32, void*) {
  SDL_Event down = Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), up = Key(SDL_KEYUP, SDL_SCANCODE_RETURN);
  SDL_PushEvent(&down);
  SDL_PushEvent(&up);
  return 0;
}

Uint32 TypeAndConfirm(Uint32, void*) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strncpy(text.text.text, "Zed", SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
  SDL_PushEvent(&text);
  return AnswerYes(0, nullptr);
}

class PanelsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
    std::string error;
    ASSERT_TRUE(OpenHiddenTestWindow(320, 240, error)) << error;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    Panels_Reset();
    InputQuery_Reset();
    Host_InstallPanels();
  }
  void TearDown() override {
    if (getenv("DISPLAY") == nullptr) return;
    g_DialogHostPanels = DialogHostPanels{};
    SetShowMessageHandler(nullptr);
    Panels_Reset();
    InputQuery_Reset();
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    HostGL_Close();
  }
};

TEST_F(PanelsWindow, TheQuestionLoopPresentsFramesUntilTheAnswerArrives) {
  const unsigned long long before = HostGL_SwapCount();
  const SDL_TimerID timer = SDL_AddTimer(80, AnswerYes, nullptr);
  ASSERT_NE(timer, 0);
  EXPECT_TRUE(InputQuery::Question("Game", "Continue?"));
  EXPECT_FALSE(QuestionQueryVisible());
  EXPECT_GE(HostGL_SwapCount() - before, 3u) << "frames while the panel waited";
}

TEST_F(PanelsWindow, TheInputLoopReturnsTheTypedText) {
  const unsigned long long before = HostGL_SwapCount();
  ASSERT_NE(SDL_AddTimer(80, TypeAndConfirm, nullptr), 0);
  char* text = nullptr;
  EXPECT_TRUE(InputQuery::Input("Game", "Your name", "A", &text));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "AZed");
  MemoryManager::Free(text);
  EXPECT_FALSE(InputQueryVisible());
  EXPECT_GE(HostGL_SwapCount() - before, 3u);
}

}  // namespace

namespace {

// Pointer events pushed from SDL's timer thread, one at a time, while the message window's loop runs.
struct PointerStep {
  Uint32 type;
  int x, y;
};
PointerStep g_steps[3];

Uint32 PushPointerStep(Uint32, void* which) {
  const PointerStep& s = g_steps[reinterpret_cast<intptr_t>(which)];
  SDL_Event e{};
  e.type = s.type;
  if (s.type == SDL_MOUSEMOTION) {
    e.motion.x = s.x;
    e.motion.y = s.y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = s.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = s.x;
    e.button.y = s.y;
  }
  SDL_PushEvent(&e);
  return 0;
}

TEST_F(PanelsWindow, TheMessageWindowLoopPumpsEventsUntilAButtonIsClicked) {
  MessageWindow_Reset();
  HostInput_Reset();
  IO_Reset();
  Run_Running = true;
  // Where the one button of caption 2 lies in this window.
  windowMessage.button[1].text = "Go";
  const MessageRect b =
      messageButtonLayout(getMesageWindowRect(static_cast<float>(g_DeviceWidth), static_cast<float>(g_DeviceHeight)),
                          0, 0)
          .rect[0];
  const int cx = static_cast<int>(b.x + b.width / 2), cy = static_cast<int>(b.y + b.height / 2);
  g_steps[0] = {SDL_MOUSEBUTTONDOWN, 1, 1};
  g_steps[1] = {SDL_MOUSEMOTION, cx, cy};
  g_steps[2] = {SDL_MOUSEBUTTONUP, cx, cy};
  for (intptr_t i = 0; i < 3; ++i)
    ASSERT_NE(SDL_AddTimer(static_cast<Uint32>(100 + 150 * i), PushPointerStep, reinterpret_cast<void*>(i)), 0);
  EXPECT_EQ(Message_ShowMessage("Continue?", "", "Go", ""), 2);
  EXPECT_FALSE(Run_Paused);
  EXPECT_FALSE(windowMessage.bIsInMessageMode);
  Run_Running = false;
  MessageWindow_Reset();
  IO_Reset();
}

}  // namespace

namespace {

// A quit (SIGTERM, SIGINT) or the window's close arrives while a modal waits: the modal answers as cancelled,
// its loop ends, and the request waits once in the queue for the host's loop.
Uint32 PushQuit(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  return 0;
}

Uint32 PushClose(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = g_pHostWindow != nullptr ? SDL_GetWindowID(g_pHostWindow) : 0;
  SDL_PushEvent(&e);
  return 0;
}

int Waiting(Uint32 type) {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type);
}

bool IsClose(const SDL_Event& e) { return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE; }

int ClosesWaiting() {
  SDL_PumpEvents();
  SDL_Event events[16];
  const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  int closes = 0;
  for (int i = 0; i < n; ++i) closes += IsClose(events[i]) ? 1 : 0;
  return closes;
}

TEST_F(PanelsWindow, AQuitOrACloseAnswersEachModalAsCancelledAndIsHandedBackOnce) {
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // A question: "no". A late Return stands in for the player on a loop that would not end by itself.
  ASSERT_NE(SDL_AddTimer(80, PushClose, nullptr), 0);
  const SDL_TimerID late = SDL_AddTimer(3000, AnswerYes, nullptr);
  EXPECT_FALSE(InputQuery::Question("Game", "Continue?"));
  SDL_RemoveTimer(late);
  EXPECT_EQ(ClosesWaiting(), 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  // The text panel: an empty answer, as its own cancel gives.
  ASSERT_NE(SDL_AddTimer(80, PushQuit, nullptr), 0);
  const SDL_TimerID lateText = SDL_AddTimer(3000, TypeAndConfirm, nullptr);
  char* text = nullptr;
  EXPECT_TRUE(InputQuery::Input("Game", "Your name", "A", &text));
  SDL_RemoveTimer(lateText);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  MemoryManager::Free(text);
  EXPECT_FALSE(InputQueryVisible());
  EXPECT_EQ(Waiting(SDL_QUIT), 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  // The in-game message window: no button hit, and the game is no longer paused.
  MessageWindow_Reset();
  Run_Running = true;
  ASSERT_NE(SDL_AddTimer(80, PushQuit, nullptr), 0);
  EXPECT_EQ(Message_ShowMessage("Continue?", "", "Go", ""), 0);
  EXPECT_FALSE(windowMessage.bIsInMessageMode);
  EXPECT_FALSE(Run_Paused);
  EXPECT_EQ(Waiting(SDL_QUIT), 1);
  Run_Running = false;
  MessageWindow_Reset();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

int FailingBox(const SDL_MessageBoxData*, int*) { return -1; }

// Where SDL cannot show its box, the message is the window's own panel, shown until it is answered: by
// Return here, or by a quit, which is handed back for the host's loop.
TEST_F(PanelsWindow, AMessageTheSystemBoxCannotShowIsTheWindowsPanel) {
  const HostMessageBoxCall savedBox = g_HostMessageBox;
  g_HostMessageBox = FailingBox;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  const unsigned long long before = HostGL_SwapCount();
  ASSERT_NE(SDL_AddTimer(150, AnswerYes, nullptr), 0);
  ShowMessage("Something failed");
  EXPECT_GE(HostGL_SwapCount() - before, 1u) << "the panel was presented";
  EXPECT_FALSE(Panel_Get(PANEL_MESSAGE).visible);
  EXPECT_EQ(Panel_Get(PANEL_MESSAGE).label, "Something failed");

  ASSERT_NE(SDL_AddTimer(80, PushQuit, nullptr), 0);
  ShowMessage("Again");
  EXPECT_FALSE(Panel_Get(PANEL_MESSAGE).visible);
  EXPECT_EQ(Waiting(SDL_QUIT), 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  g_HostMessageBox = savedBox;
}

}  // namespace
