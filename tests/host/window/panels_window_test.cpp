// The blocking question and input dialogs and the in-game message window in a window (./test.sh runs it
// under xvfb-run): their loops pump SDL events while they wait (the panels present frames) and end with the
// answer given through synthetic key, text and pointer events that arrive meanwhile. A wait that does not end
// as it should fails the case within its bound: a late answer ends the wait and the case says so, and a
// watchdog ends the process with a message should even that not end it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "code/error.h"
#include "core/error_report.h"
#include "core/memory_manager.h"
#include "gfx/graphics_display.h"
#include "gfx/shader_program.h"
#include "gfx/gfx_lifecycle.h"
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
#include "runner/event/event_context.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "support/golden_image.h"
#include "support/program_run.h"
#include "support/test_window.h"
#include "x11_client.h"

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

// The last resort of a case whose wait never ends: `seconds` after its start, the process ends with a message
// naming the case (a failure CTest reports at once, not at its own time limit).
class Watchdog {
 public:
  explicit Watchdog(int seconds) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    name_ = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "a case";
    out_ = dup(STDERR_FILENO);
    thread_ = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
        // On the stream the case started with: a case may have the standard error stream captured meanwhile.
        dprintf(out_, "%s: still waiting after %d s (a modal that never answered); ending the process\n",
                name_.c_str(), seconds);
        _exit(1);
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
    close(out_);
  }

 private:
  std::string name_;
  int out_ = -1;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// A modal's wait, bounded: the steps of a late answer (what the player would do) are pushed from SDL's timer
// thread from `afterMs` on, 150 ms apart, and end a wait that the case's own events did not end. Expired()
// then tells the case to fail.
struct LateStep {
  SDL_TimerCallback push;
  void* param;
};
std::atomic<bool> g_lateAnswered{false};
Uint32 RunLateStep(Uint32, void* step) {
  g_lateAnswered = true;
  const LateStep* s = static_cast<const LateStep*>(step);
  s->push(0, s->param);
  return 0;
}

class ModalBound {
 public:
  ModalBound(Uint32 afterMs, std::vector<LateStep> steps) : steps_(std::move(steps)) {
    g_lateAnswered = false;
    for (size_t i = 0; i < steps_.size(); ++i)
      timers_.push_back(SDL_AddTimer(afterMs + static_cast<Uint32>(150 * i), RunLateStep, &steps_[i]));
  }
  ~ModalBound() {
    for (SDL_TimerID t : timers_) SDL_RemoveTimer(t);
  }
  ModalBound(const ModalBound&) = delete;
  ModalBound& operator=(const ModalBound&) = delete;
  bool Expired() const { return g_lateAnswered; }

 private:
  std::vector<LateStep> steps_;
  std::vector<SDL_TimerID> timers_;
};

class PanelsWindow : public ::testing::Test {
 protected:
  explicit PanelsWindow(int width = 320, int height = 240) : width_(width), height_(height) {}
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (run under xvfb-run)";
    watchdog_ = std::make_unique<Watchdog>(60);
    std::string error;
    ASSERT_TRUE(OpenHiddenTestWindow(width_, height_, error)) << error;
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
    // The renderer keeps its compiled programs, textures and buffers past its own end (the program keeps one
    // context all its life). This case's context closes now: they go with it, so that the next case's
    // renderer makes its own instead of drawing with names its context does not have.
    if (g_Shaders.count > 0 && HostGL_MakeCurrent() &&
        (g_GraphicsInitialised || Panels_OpenRenderer(width_, height_))) {
      FINALIZE_Graphics_Display();
      GR_D3D_End();
    }
    HostGL_Close();
    watchdog_.reset();
  }

  int width_, height_;
  std::unique_ptr<Watchdog> watchdog_;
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

void PushPointerEvent(const PointerStep& s) {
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
}

Uint32 PushPointerStep(Uint32, void* which) {
  PushPointerEvent(g_steps[reinterpret_cast<intptr_t>(which)]);
  return 0;
}

// The three pointer steps of a click on the message window's one button (caption 2, "Go"), pressed off it
// first, where that button lies in this window.
void PlanTheMessageButtonsClick() {
  windowMessage.button[1].text = "Go";
  const MessageRect b =
      messageButtonLayout(getMesageWindowRect(static_cast<float>(g_DeviceWidth), static_cast<float>(g_DeviceHeight)),
                          0, 0)
          .rect[0];
  const int cx = static_cast<int>(b.x + b.width / 2), cy = static_cast<int>(b.y + b.height / 2);
  g_steps[0] = {SDL_MOUSEBUTTONDOWN, 1, 1};
  g_steps[1] = {SDL_MOUSEMOTION, cx, cy};
  g_steps[2] = {SDL_MOUSEBUTTONUP, cx, cy};
}

TEST_F(PanelsWindow, TheMessageWindowLoopPumpsEventsUntilAButtonIsClicked) {
  MessageWindow_Reset();
  HostInput_Reset();
  IO_Reset();
  Run_Running = true;
  PlanTheMessageButtonsClick();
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

// The late answer of the message window: a click on its one button (caption 2), pressed off it first.
std::vector<LateStep> ClickTheMessageWindowsButton() {
  PlanTheMessageButtonsClick();
  std::vector<LateStep> steps;
  for (intptr_t i = 0; i < 3; ++i) steps.push_back({PushPointerStep, reinterpret_cast<void*>(i)});
  return steps;
}

constexpr Uint32 kModalBoundMs = 3000;

// A press and its release at the message window's button that reach the window together, between two of its
// passes, as a tap or a quick click does.
Uint32 PushQuickClick(Uint32, void*) {
  const int x = g_steps[2].x, y = g_steps[2].y;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = x;
  motion.motion.y = y;
  SDL_PushEvent(&motion);
  PushPointerEvent({SDL_MOUSEBUTTONDOWN, x, y});
  PushPointerEvent({SDL_MOUSEBUTTONUP, x, y});
  return 0;
}

TEST_F(PanelsWindow, AQuickClickOnAMessageWindowsButtonAnswersIt) {
  MessageWindow_Reset();
  HostInput_Reset();
  IO_Reset();
  Run_Running = true;
  {
    // Should the quick click be lost, a slow click answers after the bound and the case fails.
    ModalBound bound(kModalBoundMs, ClickTheMessageWindowsButton());
    ASSERT_NE(SDL_AddTimer(100, PushQuickClick, nullptr), 0);
    EXPECT_EQ(Message_ShowMessage("Continue?", "", "Go", ""), 2);
    EXPECT_FALSE(bound.Expired()) << "the quick click was lost";
  }
  Run_Running = false;
  MessageWindow_Reset();
  IO_Reset();
}

TEST_F(PanelsWindow, AQuitOrACloseAnswersEachModalAsCancelledAndIsHandedBackOnce) {
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // A question: "no". A late Return stands in for the player on a loop that would not end by itself.
  ASSERT_NE(SDL_AddTimer(80, PushClose, nullptr), 0);
  {
    const ModalBound bound(kModalBoundMs, {{AnswerYes, nullptr}});
    EXPECT_FALSE(InputQuery::Question("Game", "Continue?"));
    EXPECT_FALSE(bound.Expired()) << "the question still waited " << kModalBoundMs << " ms after the close";
  }
  EXPECT_EQ(ClosesWaiting(), 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  // The text panel: an empty answer, as its own cancel gives.
  ASSERT_NE(SDL_AddTimer(80, PushQuit, nullptr), 0);
  char* text = nullptr;
  {
    const ModalBound bound(kModalBoundMs, {{TypeAndConfirm, nullptr}});
    EXPECT_TRUE(InputQuery::Input("Game", "Your name", "A", &text));
    EXPECT_FALSE(bound.Expired()) << "the text panel still waited " << kModalBoundMs << " ms after the quit";
  }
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
  {
    const ModalBound bound(kModalBoundMs, ClickTheMessageWindowsButton());
    EXPECT_EQ(Message_ShowMessage("Continue?", "", "Go", ""), 0);
    EXPECT_FALSE(bound.Expired()) << "the message window still waited " << kModalBoundMs << " ms after the quit";
  }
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
  {
    const ModalBound bound(kModalBoundMs, {{AnswerYes, nullptr}});
    ShowMessage("Again");
    EXPECT_FALSE(bound.Expired()) << "the message panel still waited " << kModalBoundMs << " ms after the quit";
  }
  EXPECT_FALSE(Panel_Get(PANEL_MESSAGE).visible);
  EXPECT_EQ(Waiting(SDL_QUIT), 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  g_HostMessageBox = savedBox;
}

// The frames presented when the timer looked, then the Return that answers the panel.
std::atomic<unsigned long long> g_swapsWhenLooked{0};
Uint32 LookThenAnswer(Uint32, void*) {
  g_swapsWhenLooked = HostGL_SwapCount();
  return AnswerYes(0, nullptr);
}

// A fatal message of 4 MB on one line (a long text quoted in an error): its panel is on screen within 2 s,
// with the first part of the text and how much more went to the standard error stream, which has it whole.
TEST_F(PanelsWindow, AFourMegabyteMessageIsOnScreenWithinTwoSeconds) {
  const HostMessageBoxCall savedBox = g_HostMessageBox;
  g_HostMessageBox = FailingBox;
  std::string text;
  for (int i = 0; text.size() < (4u << 20); ++i)
    text += "\"key" + std::to_string(i) + "\":[1,2.5,\"text\"], ";
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  const unsigned long long before = HostGL_SwapCount();
  g_swapsWhenLooked = before;
  ASSERT_NE(SDL_AddTimer(2000, LookThenAnswer, nullptr), 0);
  testing::internal::CaptureStderr();
  {
    const ModalBound bound(kModalBoundMs, {{AnswerYes, nullptr}});
    ShowMessage(text.c_str());
    EXPECT_FALSE(bound.Expired()) << "the message panel still waited " << kModalBoundMs
                                  << " ms after it opened";
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_GE(g_swapsWhenLooked - before, 1u) << "no frame of the panel within 2 s";
  EXPECT_FALSE(Panel_Get(PANEL_MESSAGE).visible);
  const std::string& shown = Panel_Get(PANEL_MESSAGE).label;
  EXPECT_EQ(shown.substr(0, 64), text.substr(0, 64));
  EXPECT_LE(shown.size(), kMessageBoxBytes + 64);
  EXPECT_NE(shown.find("more bytes on the standard error stream]"), std::string::npos);
  EXPECT_NE(said.find(text), std::string::npos) << "the whole text on the standard error stream";
  g_HostMessageBox = savedBox;
}

}  // namespace

namespace {

// The window's own message panel holding a fatal load error, as the program shows it where no message box
// can be shown: a 640 x 480 window (the view's size before a game sets its own), before the game's start-up
// (the renderer opened for the panel, the older built-in font).
class LoadErrorPanelWindow : public PanelsWindow {
 protected:
  LoadErrorPanelWindow() : PanelsWindow(640, 480) {}
  void SetUp() override {
    PanelsWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    savedBox_ = g_HostMessageBox;
    g_HostMessageBox = FailingBox;
    g_isVorn = false;
    FINALIZE_Graphics_Text();  // the default font made again, for a file of the older generation
    INITIALIZE_Code_Error();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    if (getenv("DISPLAY") != nullptr) {
      g_HostMessageBox = savedBox_;
      INITIALIZE_Code_Error();
      FINALIZE_Graphics_Text();
    }
    PanelsWindow::TearDown();
  }

  // The runner's report of a damaged game file: the error form, with the load's text and the file's path.
  static void ReportTheLoadError() {
    static char path[] = "/games/damaged/game.ios";
    char* const savedPath = g_pGameFileName;
    const int32_t savedType = Current_Event_Type, savedRoom = New_Room;
    g_pGameFileName = path;
    Current_Event_Type = EVENT_TYPE_LOAD;
    Error_Show_Action("Error on load\nFORM at offset 4\n", true);
    g_pGameFileName = savedPath;
    Current_Event_Type = savedType;
    New_Room = savedRoom;
  }

  HostMessageBoxCall savedBox_ = nullptr;
};

// Every line of the report is in the panel: its rules shortened to the panel, its text, the game file's path,
// and the OK button on screen.
TEST_F(LoadErrorPanelWindow, TheLoadErrorInTheWindowsPanelShowsEveryLine) {
  RgbaImage shot;
  std::atomic<bool> captured{false};
  // Read back from the X server while the panel waits (for 20 s at the most), then answered with Return.
  std::thread reader([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    RgbaImage image;
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
      shown = X11_CaptureWindowOf(getpid(), &image) && image.width == 640 &&
              image.At(320, 240)[0] > 128;  // the panel's light face over the black frame
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A few frames more, so the picture is the settled panel.
    if (shown) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    captured = X11_CaptureWindowOf(getpid(), &shot);
    AnswerYes(0, nullptr);
  });
  ReportTheLoadError();
  reader.join();
  EXPECT_FALSE(Panel_Get(PANEL_MESSAGE).visible);
  ASSERT_TRUE(captured) << "the panel was not shown in the window";
  EXPECT_NE(Panel_Get(PANEL_MESSAGE).label.find("Game file: /games/damaged/game.ios"), std::string::npos);
  // The comparison asks for the window's context, which the panel's wait left current.
  ASSERT_TRUE(HostGL_MakeCurrent());
  EXPECT_TRUE(MatchesGolden(shot, "panel_load_error"));
}

// The panel's rows are laid out once for a text and a width, and shared by every later call (each frame asks
// several times); another width or text is laid out anew.
TEST_F(LoadErrorPanelWindow, TheMessagePanelsRowsAreLaidOutOncePerTextAndWidth) {
  ASSERT_TRUE(Panels_OpenRenderer(640, 480));
  showMessage("", "one two three four five six", -1);
  const MessagePanelText wide = Panel_MessageText(640, 480);
  EXPECT_EQ(*wide.rows, std::vector<std::string>{"one two three four five six"});
  EXPECT_EQ(Panel_MessageText(640, 480).rows, wide.rows);
  EXPECT_EQ(Panel_MessageText(640, 200).rows, wide.rows)
      << "the height holds as many rows, laid out the same";
  const MessagePanelText narrow = Panel_MessageText(120, 480);
  EXPECT_NE(narrow.rows, wide.rows);
  EXPECT_GT(narrow.rows->size(), 1u);
  showMessage("", "other", -1);
  EXPECT_EQ(*Panel_MessageText(640, 480).rows, std::vector<std::string>{"other"});
  errorWindowOKClicked();
  GR_D3D_End();
}

// Whatever the window's size and the message's length, the panel and its OK button lie inside the window, and
// every line of the text is in the panel's rows: those the window cannot hold at once are scrolled to.
TEST_F(LoadErrorPanelWindow, TheMessagePanelHoldsEveryLineAndItsButtonInsideTheWindow) {
  ASSERT_TRUE(Panels_OpenRenderer(640, 480));
  const std::string form = "\r\n" + std::string(43, '_') + "\r\n" + std::string(92, '#') +
                           "\r\nError on load\r\nFORM at offset 4\r\nGame file: /games/damaged/game.ios\r\n" +
                           std::string(92, '#') + "\r\n" + std::string(92, '-') + "\r\n";
  std::string chain = form;
  for (int i = 0; i < 60; ++i) chain += "called from - gml_Script_step_" + std::to_string(i) + " (line 12)\r\n";
  const std::string longLine = "A path with no blanks: /" + std::string(200, 'x') + "/game.ios";
  const struct {
    const char* name;
    const std::string& text;
    const char* last;  // the text's last row
  } texts[] = {{"the load error's form", form, "----"},
               {"a long call chain", chain, "called from - gml_Script_step_59 (line 12)"},
               {"one long line", longLine, "/game.ios"}};
  const int sizes[][2] = {{640, 480}, {320, 240}, {1024, 768}, {200, 150}};
  SDL_Event end{};
  end.type = SDL_KEYDOWN;
  end.key.keysym.scancode = SDL_SCANCODE_END;
  for (const auto& t : texts) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(t.name) + " in " + std::to_string(size[0]) + " x " + std::to_string(size[1]));
      showMessage("", t.text.c_str(), -1);
      const PanelLayout l = Panel_Layout(PANEL_MESSAGE, size[0], size[1]);
      const float w = static_cast<float>(size[0]), h = static_cast<float>(size[1]);
      EXPECT_GE(l.frame.x1, 0.0f);
      EXPECT_GE(l.frame.y1, 0.0f);
      EXPECT_LE(l.frame.x2, w);
      EXPECT_LE(l.frame.y2, h);
      EXPECT_GE(l.ok.x1, l.frame.x1);
      EXPECT_LE(l.ok.x2, l.frame.x2);
      EXPECT_LE(l.ok.y2, l.frame.y2);
      MessagePanelText m = Panel_MessageText(size[0], size[1]);
      EXPECT_GE(m.shown, 1);
      EXPECT_LE(l.label.y1 + static_cast<float>(m.shown) * m.lineHeight, l.ok.y1) << "the rows above the button";
      // The text again from its rows: every character of every line (the rules shortened, nothing else).
      std::string rows, text;
      for (const std::string& r : *m.rows)
        if (r.find_first_not_of("#-_") != std::string::npos) rows += r;
      for (char c : t.text)
        if (c != '\r' && c != '\n' && c != '#' && c != '-' && c != '_') text += c;
      std::string rowsKept;
      for (char c : rows)
        if (c != '#' && c != '-' && c != '_' && c != ' ') rowsKept += c;
      std::string textKept;
      for (char c : text)
        if (c != ' ') textKept += c;
      EXPECT_EQ(rowsKept, textKept);
      // End (in the window's own size), or a scroll past the end, shows the last row.
      if (size[0] == 640)
        EXPECT_TRUE(Panels_HandleEvent(end));
      else
        Panel_Get(PANEL_MESSAGE).scroll = 1 << 20;
      m = Panel_MessageText(size[0], size[1]);
      ASSERT_FALSE(m.rows->empty());
      EXPECT_EQ(m.first + m.shown, static_cast<int>(m.rows->size()));
      // The text's last line ends the rows (spread over the last rows where the panel is narrow).
      std::string tail, last;
      for (const std::string& r : *m.rows)
        for (char c : r)
          if (c != ' ') tail += c;
      for (const char* c = t.last; *c != '\0'; ++c)
        if (*c != ' ') last += *c;
      EXPECT_EQ(tail.size() >= last.size() ? tail.substr(tail.size() - last.size()) : tail, last);
      errorWindowOKClicked();
    }
  }
  GR_D3D_End();
}

}  // namespace
