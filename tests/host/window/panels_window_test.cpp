// The blocking question and input dialogs in a window (./test.sh runs it under xvfb-run): while the panel is
// shown their loops pump SDL events to it and present frames, and they return the answer given through
// synthetic key and text events that arrive while they wait.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "host/gl_context.h"
#include "host/panels.h"
#include "os/message.h"
#include "runner/input_query.h"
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
