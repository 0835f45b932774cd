// The host's panels operated with synthetic SDL events through the host's event routing: the asynchronous
// message sheet, the text-input, yes/no and login panels; keys typed into a panel never reach the input feed;
// the modal error window's title and log line; the About panel's options.
#include "host/panels.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/rvalue.h"
#include "draw/window_settings.h"
#include "gfx/display_state.h"
#include "host/app_launch.h"
#include "host/engine_host.h"
#include "host/error_window.h"
#include "host/sdl_host.h"
#include "host/sdl_input.h"
#include "input/input_lifecycle.h"
#include "input/io_feed.h"
#include "os/message.h"
#include "runner/async/async_dispatch.h"
#include "runner/async/input_query.h"
#include "runner/async_test_world.h"
#include "runner/event/event_state.h"
#include "runner/run/options.h"
#include "runner/run/startup_flags.h"
#include "support/scoped_env.h"

namespace {

using Entries = std::map<std::string, std::string>;

// Zero-initialises the event so the modifiers, window id and repeat flag are all zero, and fills
// both the scancode and the keycode SDL derives from it, with the state matching the type (pressed
// for SDL_KEYDOWN, released otherwise).
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  return e;
}

// Copying at most SDL_TEXTINPUTEVENT_TEXT_SIZE - 1 bytes into the zeroed buffer leaves its last
// byte zero, so the text stays terminated and a longer one is cut.
SDL_Event TextEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
  return e;
}

// The coordinates are truncated to whole pixels; a centre of 150.5 lands on 150.
SDL_Event ClickEvent(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<int>(x);
  e.button.y = static_cast<int>(y);
  return e;
}

// A surface that reports no context and a content size of 0 x 0, and does nothing when asked to
// render or show anything, so events can be routed through the host without a window.
class NullSurface : public EngineSurface {
 public:
  bool contextCreated() const override { return false; }
  void beginRender(bool) override {}
  void endRender(bool, int, int) override {}
  void clearToBlack() override {}
  void contentSize(int* w, int* h) const override { *w = *h = 0; }
  void showView() override {}
  bool miniaturised() const override { return false; }
  void updateEvents() override {}
  void enterFullScreen() override {}
};

// Nothing and Skip fill the entry points of host_, so none of the engine's own steps run while
// events are routed.
int Nothing() { return 0; }
void Skip() {}

class Panels : public ::testing::Test {
 protected:
  // Every input and panel state is reset before Host_InstallPanels, so each test starts with no
  // panel open and an empty feed.
  void SetUp() override {
    StartupFlags_Reset();
    IO_Reset();
    HostInput_Reset();
    Panels_Reset();
    InputQuery_Reset();
    Host_InstallPanels();
    // The panels are operated here as in a window, which this process does not have.
    Panels_SetWindowStandIn(true);
    // The device size is saved for TearDown and set to the 640 x 480 that Layout passes to
    // Panel_Layout.
    savedWidth_ = g_DeviceWidth;
    savedHeight_ = g_DeviceHeight;
    g_DeviceWidth = 640;
    g_DeviceHeight = 480;
    // Each dialog event the async pass raises is recorded into events as a map of its entries,
    // which the tests compare.
    async.RecordEvents(ASYNC_EVENT_DIALOG, events);
  }
  // FINALIZE_Async_Requests drops requests a test left pending, and the handler and dialog front
  // are cleared, so nothing set here reaches the next test.
  void TearDown() override {
    g_fDisableWindow = false;
    Panels_SetWindowStandIn(false);
    SetShowMessageHandler(nullptr);
    g_DialogHostPanels = DialogHostPanels{};
    FINALIZE_Async_Requests();
    InputQuery_Reset();
    Panels_Reset();
    IO_Reset();
    HostInput_Reset();
    g_DeviceWidth = savedWidth_;
    g_DeviceHeight = savedHeight_;
  }


 public:
  // Every synthetic event goes through SdlHost_Dispatch, so panels and the input feed see it
  // exactly as the host routes it.
  void Route(const SDL_Event& e) { SdlHost_Dispatch(e, host_); }
  void Press(SDL_Scancode s) {
    Route(KeyEvent(SDL_KEYDOWN, s));
    Route(KeyEvent(SDL_KEYUP, s));
  }
  // A key press with its text, as SDL delivers typing.
  void Type(const char* text) {
    // Letters map to SDL_SCANCODE_A onward and digits 1 to 9 to SDL_SCANCODE_1 onward; anything
    // else, '0' included, is sent as space. For '7', SDL_SCANCODE_1 + 6 gives SDL_SCANCODE_7.
    for (const char* c = text; *c != '\0'; ++c) {
      const char one[2] = {*c, 0};
      const char k = static_cast<char>(std::tolower(*c));
      const SDL_Scancode s =
          k >= 'a' && k <= 'z' ? static_cast<SDL_Scancode>(SDL_SCANCODE_A + (k - 'a'))
          : k >= '1' && k <= '9' ? static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (k - '1'))
                                 : SDL_SCANCODE_SPACE;
      Route(KeyEvent(SDL_KEYDOWN, s));
      Route(TextEvent(one));
      Route(KeyEvent(SDL_KEYUP, s));
    }
  }
  // Presses and releases at the rectangle's centre, so the press and the release both fall on the
  // same control.
  void Click(const PanelRect& r) {
    const float x = (r.x1 + r.x2) / 2, y = (r.y1 + r.y2) / 2;
    Route(ClickEvent(SDL_MOUSEBUTTONDOWN, x, y));
    Route(ClickEvent(SDL_MOUSEBUTTONUP, x, y));
  }
  static PanelLayout Layout(HostPanelKind kind) { return Panel_Layout(kind, 640, 480); }
  // True only when none of the 256 entries of the three key arrays is set, no character was added
  // to the input string and the mouse button is not down: nothing reached the game's feed.
  static bool FeedIsQuiet() {
    for (int k = 0; k < 256; ++k)
      if (g_mac_keysDown[k] != 0 || g_mac_keysDownEdge[k] != 0 || g_mac_keysUpEdge[k] != 0) return false;
    return g_IO_String_Curr == 0 && g_DoMouseButton == 0;
  }

  // Values in the recorded events carry a type prefix; an id is expected as "r:" followed by its
  // number.
  static std::string Id(int id) { return "r:" + std::to_string(id); }

  AsyncWorld async;
  std::vector<Entries> events;
  // surface_ is declared before host_, so it is constructed before host_'s initialiser receives
  // it.
  NullSurface surface_;
  EngineHost host_{EngineEntryPoints{Skip, Skip, Nothing, Skip}, surface_};
  int savedWidth_ = 0, savedHeight_ = 0;
};

// Clicking OK closes the sheet and clears g_idDialog to -1; the request is finished but not yet
// reported.
TEST_F(Panels, AnAsyncMessageConfirmedWithOkReportsOnceAndALaterOkNothing) {
  const int id = InputQuery::ShowMessageASync("Game", "Hello");
  EXPECT_TRUE(Panel_Get(PANEL_MESSAGE).visible);
  EXPECT_EQ(Panel_Get(PANEL_MESSAGE).title, "Game");
  EXPECT_EQ(g_idDialog, id);
  Click(Layout(PANEL_MESSAGE).ok);
  EXPECT_FALSE(Panels_AnyVisible());
  EXPECT_EQ(g_idDialog, -1);
  // The request holds value 1 and the text "OK" until the pass turns it into the event.
  ASSERT_NE(g_pHttpHead, nullptr);
  EXPECT_EQ(g_pHttpHead->m_id, id);
  EXPECT_EQ(g_pHttpHead->m_status, HTTP_STATUS_FINISHED);
  EXPECT_EQ(g_pHttpHead->m_httpStatus, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(g_pHttpHead->m_pBuffer), "OK");
  // Two more OK presses, each followed by an async pass, still leave one event: the sheet answers
  // once.
  errorWindowOKClicked();
  HandleAsyncEvents();
  errorWindowOKClicked();
  HandleAsyncEvents();
  EXPECT_EQ(events, (std::vector<Entries>{{{"id", Id(id)}, {"status", "r:1"}}}));
}

TEST_F(Panels, KeysTypedIntoTheTextPanelStayOutOfTheFeedUntilItCloses) {
  const int id = InputQuery::InputAsync("Game", "A number", "");
  // The typed keys and a click far outside the panel are taken by the panel, and the feed stays
  // quiet.
  Type("12abc");
  Route(ClickEvent(SDL_MOUSEBUTTONDOWN, 5, 5));  // outside the panel: still the panel's
  EXPECT_TRUE(FeedIsQuiet());
  EXPECT_EQ(Panel_Get(PANEL_INPUT).field[0], "12abc");
  Press(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(FeedIsQuiet());
  EXPECT_FALSE(InputQueryVisible());
  HandleAsyncEvents();
  // The field "12abc" is reported as its text, and as the number 12 read from its leading digits.
  EXPECT_EQ(events, (std::vector<Entries>{{{"id", Id(id)}, {"result", "s:12abc"}, {"value", "r:12"}, {"status", "r:1"}}}));
  // The game's keys work again: the same typing now reaches the feed.
  Route(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
  Route(TextEvent("a"));
  EXPECT_EQ(g_mac_keysDown['A'], 1);
  EXPECT_EQ(g_IO_String_Curr, 1);
}

// A key already down when the panel opens is still released in the feed when its key-up arrives,
// so it does not stay held.
TEST_F(Panels, AKeyHeldBeforeThePanelIsReleasedInTheFeed) {
  Route(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
  EXPECT_EQ(g_mac_keysDown['D'], 1);
  InputQuery::InputAsync(nullptr, "Name", "x");
  Route(KeyEvent(SDL_KEYUP, SDL_SCANCODE_D));
  EXPECT_EQ(g_mac_keysDown['D'], 0);
}

TEST_F(Panels, ReturnEscapeAndTheButtonsAnswerEachPanel) {
  struct Case {
    const char* name;
    int (*ask)();
    std::function<void(Panels&)> act;
    Entries expected;  // without "id"
  };
  const std::vector<Case> cases = {
      {"input escape", [] { return InputQuery::InputAsync(nullptr, "?", "kept"); },
       [](Panels& t) { t.Press(SDL_SCANCODE_ESCAPE); },
       {{"result", "s:"}, {"value", "r:0"}, {"status", "r:0"}}},
      {"input cancel button", [] { return InputQuery::InputAsync(nullptr, "?", "kept"); },
       [](Panels& t) { t.Click(Layout(PANEL_INPUT).cancel); },
       {{"result", "s:"}, {"value", "r:0"}, {"status", "r:0"}}},
      {"input backspace then ok", [] { return InputQuery::InputAsync(nullptr, "?", "7\xC3\xA9"); },
       [](Panels& t) {
         // The backspace removes the last character, both of its bytes, leaving "7".
         t.Press(SDL_SCANCODE_BACKSPACE);
         t.Click(Layout(PANEL_INPUT).ok);
       },
       {{"result", "s:7"}, {"value", "r:7"}, {"status", "r:1"}}},
      {"question return", [] { return InputQuery::QuestionAsync("Game", "Sure?"); },
       [](Panels& t) { t.Press(SDL_SCANCODE_RETURN); },
       {{"result", "s:1"}, {"value", "r:1"}, {"status", "r:1"}}},
      {"question no button", [] { return InputQuery::QuestionAsync("Game", "Sure?"); },
       [](Panels& t) { t.Click(Layout(PANEL_QUESTION).cancel); },
       {{"result", "s:0"}, {"value", "r:0"}, {"status", "r:0"}}},
      {"message escape", [] { return InputQuery::ShowMessageASync("Game", "Hi"); },
       [](Panels& t) { t.Press(SDL_SCANCODE_ESCAPE); }, {{"status", "r:1"}}},
  };
  // events is cleared each case, so every case expects exactly one event, its own id added to the
  // expected entries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    const int id = c.ask();
    c.act(*this);
    EXPECT_FALSE(Panels_AnyVisible());
    HandleAsyncEvents();
    Entries expected = c.expected;
    expected["id"] = Id(id);
    EXPECT_EQ(events, (std::vector<Entries>{expected}));
  }
}

// A message asked for while the login panel is open waits behind it and is not visible yet.
TEST_F(Panels, TheLoginPanelCompletesAndShowsTheDialogQueuedBehindIt) {
  const int login = InputQuery::LoginASync("ann", "");
  const int message = InputQuery::ShowMessageASync("Game", "next");
  EXPECT_TRUE(Panel_Get(PANEL_LOGIN).visible);
  EXPECT_FALSE(Panel_Get(PANEL_MESSAGE).visible);
  // The click focuses the password field: "pq", a backspace and "w" give "pw"; Tab then moves to
  // the username, and "e" after "ann" gives "anne".
  Click(Layout(PANEL_LOGIN).field[1]);
  Type("pq");
  Press(SDL_SCANCODE_BACKSPACE);
  Type("w");
  Press(SDL_SCANCODE_TAB);
  Type("e");
  Click(Layout(PANEL_LOGIN).ok);
  EXPECT_TRUE(FeedIsQuiet());
  HandleAsyncEvents();
  ASSERT_EQ(events.size(), 1u);
  // A completed login reports status 8; the cancelled one below reports 0 with both fields empty.
  EXPECT_EQ(events[0], (Entries{{"id", Id(login)}, {"username", "s:anne"}, {"password", "s:pw"}, {"status", "r:8"}}));
  // The message queued behind the login is shown now.
  EXPECT_TRUE(Panel_Get(PANEL_MESSAGE).visible);
  EXPECT_EQ(g_idDialog, message);
  // Return confirms the queued message, which becomes the second event; the cancelled login is the
  // third.
  Press(SDL_SCANCODE_RETURN);
  HandleAsyncEvents();

  const int cancelled = InputQuery::LoginASync("bob", "secret");
  Press(SDL_SCANCODE_ESCAPE);
  HandleAsyncEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2], (Entries{{"id", Id(cancelled)}, {"username", "s:"}, {"password", "s:"}, {"status", "r:0"}}));
}

// show_message_async's sheet holds what a message box would (the first 64 KB, cut between characters, and
// how many more bytes went to the standard error stream); the whole text is on the stream.
TEST_F(Panels, AnAsyncMessageShowsABoundedPartAndLogsTheWholeText) {
  // The text is built from two-byte characters until it passes kMessageBoxBytes by 1000, so the
  // cut must fall between characters.
  std::string text = "start ";
  while (text.size() < kMessageBoxBytes + 1000) text += "\xC3\xA9t\xC3\xA9 ";
  testing::internal::CaptureStderr();
  InputQuery::ShowMessageASync("Game", text.c_str());
  const std::string logged = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(Panel_Get(PANEL_MESSAGE).visible);
  EXPECT_EQ(Panel_Get(PANEL_MESSAGE).label, MessageBoxText(text));
  EXPECT_LT(Panel_Get(PANEL_MESSAGE).label.size(), kMessageBoxBytes + 100);
  EXPECT_NE(logged.find(text), std::string::npos) << logged.size();
}

// Where no panel can be seen (a headless run, SDL's offscreen or dummy video driver, no window open at all),
// every modal is answered at once with its default, its text on the standard error stream, and nothing
// waits.
TEST_F(Panels, WhereNoWindowCanBeSeenEveryModalIsAnsweredAtOnce) {
  // Each row is one way the window can be unseen; Panels_WindowUnseen must hold for each before
  // any modal is asked.
  const struct {
    const char* name;
    bool headless;
    const char* driver;  // SDL_VIDEODRIVER (SDL's video is not started here)
    bool window;         // a window counts as open
  } unseen[] = {{"headless", true, nullptr, true},
                {"offscreen driver", false, "offscreen", true},
                {"dummy driver", false, "dummy", true},
                {"no window open", false, nullptr, false}};
  for (const auto& u : unseen) {
    SCOPED_TRACE(u.name);
    g_fDisableWindow = u.headless;
    ScopedEnv driver("SDL_VIDEODRIVER", u.driver);
    Panels_SetWindowStandIn(u.window);
    ASSERT_TRUE(Panels_WindowUnseen());
    events.clear();
    testing::internal::CaptureStderr();
    const int message = InputQuery::ShowMessageASync("Game", "the message");
    const int question = InputQuery::QuestionAsync("Game", "the question");
    const int input = InputQuery::InputAsync("Game", "the prompt", "kept");
    const int login = InputQuery::LoginASync("ann", "pw");
    EXPECT_FALSE(Panels_AnyVisible());
    HandleAsyncEvents();
    // The blocking question and the window's own message panel do not wait either. A wait would pass through
    // the dialog front's sleep, which here counts and answers it, so a wait fails rather than hangs.
    static int waits;
    // waits is static because the captureless lambda given as the sleep cannot capture a local; it
    // counts each wait and answers No, so a waiting question ends.
    waits = 0;
    const auto sleep = g_DialogHostPanels.sleepThread;
    g_DialogHostPanels.sleepThread = [] {
      ++waits;
      QuestionView_pressNo();
    };
    // The blocking question returns false, its default, and must not have slept once.
    EXPECT_FALSE(InputQuery::Question("Game", "blocking question"));
    g_DialogHostPanels.sleepThread = sleep;
    EXPECT_EQ(waits, 0);
    const std::string logged = testing::internal::GetCapturedStderr();
    // The window's own message panel refuses, saying it answered: it would otherwise open the renderer and
    // wait in the window (here it finds no context and refuses without a word).
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Panels_ShowModalMessage("Game", "modal message"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[no window to show it in: answered OK]\n");
    EXPECT_FALSE(Panels_AnyVisible());
    EXPECT_EQ(events, (std::vector<Entries>{
                          {{"id", Id(message)}, {"status", "r:1"}},
                          {{"id", Id(question)}, {"result", "s:0"}, {"value", "r:0"}, {"status", "r:0"}},
                          {{"id", Id(input)}, {"result", "s:"}, {"value", "r:0"}, {"status", "r:0"}},
                          {{"id", Id(login)}, {"username", "s:"}, {"password", "s:"}, {"status", "r:0"}},
                      }));
    // Each modal's text, the blocking question's too, must appear on the standard error stream.
    for (const char* said : {"the message", "the question", "the prompt", "blocking question"})
      EXPECT_NE(logged.find(said), std::string::npos) << said << "\n" << logged;
  }
  // With headless off and a window counted as open, no other setting left by the rows may still
  // hide the panels.
  g_fDisableWindow = false;
  Panels_SetWindowStandIn(true);
  EXPECT_FALSE(Panels_WindowUnseen()) << "a window counts as open and nothing else hides it";
}

// The message box call as the error window makes it.
std::string g_boxTitle, g_boxText;
int g_boxCalls = 0;
// Records the title and text of each box, counts the calls and answers with button 0 and success.
int FakeBox(const SDL_MessageBoxData* data, int* button) {
  ++g_boxCalls;
  g_boxTitle = data->title;
  g_boxText = data->message;
  *button = 0;
  return 0;
}

// With no caption the box is untitled; the log line carries its own prefix either way.
TEST_F(Panels, TheErrorWindowIsTitledWithTheCaptionAndLogsTheText) {
  char* savedCaption = g_pWindowCaption;
  const HostMessageBoxCall savedBox = g_HostMessageBox;
  g_HostMessageBox = FakeBox;
  g_boxCalls = 0;
  g_pWindowCaption = nullptr;
  testing::internal::CaptureStderr();
  ShowMessage("Something failed");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tarnwick: Something failed\n");
  EXPECT_EQ(g_boxCalls, 1);
  EXPECT_EQ(g_boxTitle, "");
  EXPECT_EQ(g_boxText, "Something failed");
  char caption[] = "My Game";
  g_pWindowCaption = caption;
  ShowMessage("again");
  EXPECT_EQ(g_boxTitle, "My Game");
  g_HostMessageBox = savedBox;
  g_pWindowCaption = savedCaption;
}

TEST_F(Panels, WithoutADisplayTheErrorWindowFallsBackToTheLog) {
  // The display variable is saved so it can be set again after the test.
  const char* display = std::getenv("DISPLAY");
  const std::string savedDisplay = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing::internal::CaptureStderr();
  ShowMessage("No display here");
  // The line is searched for, not compared, so other output on the stream does not fail the test.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Tarnwick: No display here\n"), std::string::npos);
  if (display != nullptr) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

// With no game name there are no options at all.
TEST_F(Panels, TheAboutPanelNamesTheGameVersionAndADefaultCopyright) {
  char* savedName = DisplayedGameName;
  char* savedCopyright = DisplayedCopyright;
  DisplayedGameName = nullptr;
  EXPECT_TRUE(AboutPanelOptions().empty());
  char name[] = "Meteorax";
  DisplayedGameName = name;
  DisplayedCopyright = nullptr;
  const int32_t major = g_MajorVersion, minor = g_MinorVersion, build = g_BuildVersion;
  g_MajorVersion = 2;
  g_MinorVersion = 3;
  g_BuildVersion = 41;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ApplicationName", "Meteorax"},  {"Version", "2.3.41"}, {"ApplicationVersion", "2.3.41"},
      {"ApplicationIcon", "Icon.icns"}, {"Copyright", "Made with the Meteorax runner."}, {"Credits", ""}};
  EXPECT_EQ(AboutPanelOptions(), expected);
  char copyright[] = "(c) Somebody";
  DisplayedCopyright = copyright;
  EXPECT_EQ(AboutPanelOptions()[4].second, "(c) Somebody");
  g_MajorVersion = major;
  g_MinorVersion = minor;
  g_BuildVersion = build;
  DisplayedGameName = savedName;
  DisplayedCopyright = savedCopyright;
}

}  // namespace
