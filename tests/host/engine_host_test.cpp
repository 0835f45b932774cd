// The engine's state machine on a recording engine, a fake view and a fake clock: the roads through the
// states, the splash timing, restarts and relaunches, the termination paths, single steps and a minimised
// window.
#include "host/engine_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/error.h"
#include "gfx/render_region.h"
#include "core/file_roots.h"
#include "host/sdl_host.h"
#include "runner/load/game_flags.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "runner/startup.h"
#include "support/recording_console.h"

namespace {

double g_now = 0;

// What the engine's entry points saw. `frames` frames run before the game ends by itself (-1: never).
struct Engine {
  int startups = 0, beginToEnds = 0, processes = 0, ends = 0;
  std::vector<double> beginToEndTimes;
  std::vector<bool> pausedDuringProcess;
  int frames = -1;
  bool startsRunning = true;
  bool restartOnEnd = false;     // the end asks for a relaunch once
  bool processRestarts = false;  // the game restarts inside its frame
};
Engine g_engine;

EngineEntryPoints FakeEngine() {
  return {[] { ++g_engine.startups; },
          [] {
            ++g_engine.beginToEnds;
            g_engine.beginToEndTimes.push_back(g_now);
            Run_Running = g_engine.startsRunning;
          },
          [] {
            ++g_engine.processes;
            g_engine.pausedDuringProcess.push_back(Run_Paused);
            if (g_engine.processRestarts)
              Run_Running = true;  // a restart inside the frame keeps the run going
            if (g_engine.frames >= 0 && g_engine.processes >= g_engine.frames) Run_Running = false;
            return 60;
          },
          [] {
            ++g_engine.ends;
            if (g_engine.restartOnEnd) {
              g_engine.restartOnEnd = false;
              g_ReStart = true;
            }
          }};
}

class FakeSurface : public EngineSurface {
 public:
  bool contextCreated() const override { return true; }
  void beginRender(bool splash) override {
    if (splash && firstSplash < 0) firstSplash = g_now;
    splashFrames += splash ? 1 : 0;
  }
  void endRender(bool flip, int w, int h) override {
    ++presents;
    lastPresent = {flip ? 1 : 0, w, h};
  }
  void clearToBlack() override {}
  void contentSize(int* w, int* h) const override { *w = 800, *h = 600; }
  void showView() override { shownAt = g_now; }
  bool miniaturised() const override { return minimised; }
  void updateEvents() override { ++eventUpdates; }
  void enterFullScreen() override { fullScreen = true; }
  void presentPanels() override { ++panelFrames; }

  double firstSplash = -1, shownAt = -1;
  std::vector<int> lastPresent;  // flip, width, height
  int presents = 0, eventUpdates = 0, splashFrames = 0, panelFrames = 0;
  bool minimised = false, fullScreen = false;
};

class EngineHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 0;
    g_engine = Engine{};
    Run_Running = Run_Paused = false;
    g_ReStart = g_bLaunchedFromPlayer = false;
    g_FirstRun = true;
    g_ReturnCode = 0;
    g_InitialFlags = 0;
  }
  void TearDown() override {
    Run_Running = Run_Paused = false;
    g_ReStart = g_bLaunchedFromPlayer = false;
    g_FirstRun = true;
    g_ReturnCode = 0;
  }

  // Ticks every 10 ms of fake time, recording each state entered, until `until` holds or `limit` ticks ran.
  template <typename Until>
  void Tick(Until until, int limit = 1000) {
    for (int i = 0; i < limit && !until(); ++i) {
      host.timerFunc();
      if (road.empty() || road.back() != host.engineState) road.push_back(host.engineState);
      g_now += 0.01;
    }
  }
  // Starts at state 5 and ticks until the game runs.
  void StartGame() {
    host.enterState(kStateEngineStartup);
    road.push_back(kStateEngineStartup);
    Tick([&] { return host.engineState == kStateRunning || host.quit; });
  }

  FakeSurface surface;
  EngineHost host{FakeEngine(), surface, [] { return g_now; }};
  std::vector<int> road;
};

TEST_F(EngineHostTest, TheRoadRunsStartUpSplashGameAndEndWithTheSplashTimes) {
  g_engine.frames = 3;
  host.enterState(kStateEngineStartup);
  road.push_back(kStateEngineStartup);
  double splashHoldAt = -1;
  Tick([&] {
    if (splashHoldAt < 0 && host.engineState == kStateSplashHold) splashHoldAt = g_now;
    return host.quit;
  });
  EXPECT_EQ(road, (std::vector<int>{5, 6, 7, 8, 9, 11, 13}));
  EXPECT_GE(surface.firstSplash, 0.2 - 1e-9);
  EXPECT_GE(surface.shownAt, 0.2 - 1e-9);
  EXPECT_GT(splashHoldAt, 0.4 - 1e-9);
  ASSERT_EQ(g_engine.beginToEndTimes.size(), 1u);
  EXPECT_GE(g_engine.beginToEndTimes[0], 3.4 - 1e-9) << "the game's start after the splash";
  EXPECT_LT(g_engine.beginToEndTimes[0], 3.5);
  EXPECT_EQ(g_engine.startups, 1);
  EXPECT_EQ(g_engine.ends, 1);
  EXPECT_EQ(g_engine.processes, 3);
  EXPECT_EQ(surface.eventUpdates, 3) << "the feed's update once per running tick";
  EXPECT_EQ(g_ReturnCode, 0);
  EXPECT_FALSE(surface.fullScreen);
}

// The host's own frames come at the display's rate however fast the ticks come (a tick every millisecond
// here): the splash's 3.4 s give about 204 frames at 60 Hz, download mode's panel about 60 in a second, and
// the ticks between them report no work so the host's loop waits for events instead of spinning.
TEST_F(EngineHostTest, HostDrawnFramesComeAtTheDisplayRate) {
  const double refresh = g_DisplayRefresh;
  g_DisplayRefresh = 60.0;
  host.enterState(kStateEngineStartup);
  int idle = 0, ticks = 0;
  for (; ticks < 10000 && host.engineState < kStateStartGame; ++ticks, g_now += 0.001) idle += !host.timerFunc();
  EXPECT_EQ(host.engineState, kStateStartGame);
  EXPECT_GE(surface.splashFrames, 180);
  EXPECT_LE(surface.splashFrames, 210);
  EXPECT_GE(idle, ticks - 220) << "every tick that drew no frame waited";

  host.enterState(kStateDownloadFailed);  // the pause before a retry: the panel is presented meanwhile
  for (int i = 0; i < 900; ++i, g_now += 0.001) host.timerFunc();
  EXPECT_EQ(host.engineState, kStateDownloadFailed);
  EXPECT_GE(surface.panelFrames, 50);
  EXPECT_LE(surface.panelFrames, 56);
  g_DisplayRefresh = refresh;
}

TEST_F(EngineHostTest, StartUpEntersFullScreenWhenTheFlagsAskForIt) {
  g_InitialFlags = 0x1;
  host.enterState(kStateEngineStartup);
  host.timerFunc();
  EXPECT_TRUE(surface.fullScreen);
  EXPECT_EQ(host.engineState, kStateSplashFirst);
}

TEST_F(EngineHostTest, SettingTheStateDirectlyKeepsTheTimeItWasEntered) {
  host.enterState(kStateSplashFirst);
  g_now = 0.15;
  host.engineState = kStateSplash;
  g_now = 0.25;
  EXPECT_TRUE(host.beenInStateForSecs(0.2f)) << "measured from enterState, not from the direct set";
  host.enterState(kStateSplash);
  EXPECT_FALSE(host.beenInStateForSecs(0.2f));
}

TEST_F(EngineHostTest, ARestartInsideTheFrameKeepsTheGameRunning) {
  g_engine.processRestarts = true;
  StartGame();
  Tick([] { return false; }, 20);
  EXPECT_TRUE(Run_Running);
  EXPECT_EQ(host.engineState, kStateRunning);
  EXPECT_EQ(g_engine.ends, 0);
  EXPECT_EQ(g_engine.startups, 1);
}

TEST_F(EngineHostTest, ARelaunchStartsTheEngineAgainWithoutTheSplash) {
  g_engine.frames = 2;
  g_engine.restartOnEnd = true;
  StartGame();
  road.clear();
  const double splash = surface.firstSplash;
  Tick([&] { return g_engine.ends == 1 && host.engineState == kStateStartGame; }, 10);
  EXPECT_FALSE(g_FirstRun);
  EXPECT_EQ(g_engine.startups, 2);
  EXPECT_TRUE(g_ReStart);
  g_engine.frames = -1;
  host.timerFunc();
  EXPECT_FALSE(g_ReStart) << "state 9 clears it";
  EXPECT_EQ(host.engineState, kStateRunning);
  EXPECT_EQ(road, (std::vector<int>{11, 9}));
  EXPECT_EQ(surface.firstSplash, splash);
  EXPECT_EQ(g_engine.beginToEnds, 2);
}

// Quitting ends the running game once; closing the window stops the game and then the application, and the
// game is ended once on that road too. The will-terminate step that follows finds 13 and leaves it.
TEST_F(EngineHostTest, QuitOrCloseWhileRunningEndsTheGameOnce) {
  for (Uint32 type : {Uint32{SDL_QUIT}, Uint32{SDL_WINDOWEVENT}}) {
    SCOPED_TRACE(type);
    SetUp();
    host.quit = false;
    StartGame();
    SDL_Event event{};
    event.type = type;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SdlHost_Dispatch(event, host);
    EXPECT_TRUE(host.quit);
    EXPECT_EQ(g_engine.ends, 1);
    EXPECT_EQ(host.engineState, kStateFinished);
    EXPECT_FALSE(Run_Running);
    host.applicationWillTerminate();
    EXPECT_EQ(host.engineState, kStateFinished);
    EXPECT_EQ(g_engine.ends, 1);
  }
}

TEST_F(EngineHostTest, CloseOrQuitFromThePlayerIsRefusedAndTheGameStartsAgain) {
  for (Uint32 type : {Uint32{SDL_QUIT}, Uint32{SDL_WINDOWEVENT}}) {
    SCOPED_TRACE(type);
    SetUp();
    host.quit = false;
    StartGame();
    g_bLaunchedFromPlayer = true;
    SDL_Event event{};
    event.type = type;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SdlHost_Dispatch(event, host);
    EXPECT_FALSE(host.quit);
    EXPECT_EQ(host.engineState, kStateEnding);
    EXPECT_FALSE(Run_Running);
    EXPECT_EQ(g_engine.ends, 0);
    host.timerFunc();
    EXPECT_EQ(g_engine.ends, 1);
    EXPECT_EQ(host.engineState, kStateStartGame);
    EXPECT_FALSE(g_FirstRun);
    host.timerFunc();
    EXPECT_EQ(host.engineState, kStateRunning);
  }
}

TEST_F(EngineHostTest, AGameThatDoesNotStartEndsAndQuits) {
  g_engine.startsRunning = false;
  StartGame();
  EXPECT_TRUE(host.quit);
  EXPECT_EQ(g_engine.ends, 1);
  EXPECT_EQ(g_engine.processes, 0);
  EXPECT_EQ(road.back(), kStateFinished);
}

TEST_F(EngineHostTest, ASingleStepWhilePausedRunsOneFrameUnpaused) {
  StartGame();
  host.debugWindowPause();
  host.timerFunc();
  host.debugWindowSingleStep();
  host.timerFunc();
  host.timerFunc();
  EXPECT_EQ(g_engine.pausedDuringProcess, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(Run_Paused);
  EXPECT_FALSE(host.singleStep);
  host.debugWindowRun();
  EXPECT_FALSE(Run_Paused);
  host.debugWindowSingleStop();
  EXPECT_EQ(host.engineState, kStateFinished);
}

TEST_F(EngineHostTest, AMinimisedWindowDoesNoWorkButStillQuits) {
  StartGame();
  surface.minimised = true;
  const int presents = surface.presents;
  EXPECT_FALSE(host.timerFunc());
  EXPECT_FALSE(host.timerFunc());
  EXPECT_EQ(g_engine.processes, 0);
  EXPECT_EQ(surface.presents, presents);
  host.enterState(kStateFinished);
  EXPECT_FALSE(host.timerFunc());
  EXPECT_TRUE(host.quit);
}

// The host-driven frame: the feed's update inside the bracket, presented at the region's size.
TEST_F(EngineHostTest, AHostFramePresentsAtTheRegionsSize) {
  GR_D3D_Set_Region(320, 200);
  host.beginFrame();
  EXPECT_EQ(surface.eventUpdates, 1);
  host.endFrame();
  EXPECT_EQ(surface.lastPresent, (std::vector<int>{1, 320, 200}));
}

}  // namespace
