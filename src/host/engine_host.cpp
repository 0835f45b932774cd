/*
 * Implements the host's state machine. Each timerFunc runs performGameStep, which opens and closes
 * the surface's frame in states 10 and up. In between, it dispatches on engineState to download
 * mode, start-up, the splash states, the game's start, its frames and its ending. State changes
 * through enterState stamp the clock, and beenInStateForSecs times the splash and the retries from
 * that stamp. The termination calls share one rule: a game launched from the player, or asked to
 * restart, goes to state 12 and relaunches instead of quitting.
 */
#include "host/engine_host.h"

#include <chrono>

#include "code/error.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/render_region.h"
#include "host/download_mode.h"
#include "core/file_roots.h"
#include "host/http_bridge.h"
#include "runner/load/game_flags.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "runner/startup.h"

EngineHost* g_pEngineHost = nullptr;

namespace {
// Seconds on the steady clock since its own epoch; only differences between readings are used.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr float kSplashDelay = 0.2f;
constexpr float kSplashHold = 3.0f;
constexpr uint32_t kFlagFullScreen = 0x1;
}  // namespace

EngineEntryPoints RunnerEntryPoints() { return {Mac_Startup, BeginToEnd, Mac_Process, Mac_End}; }

EngineHost::EngineHost(EngineEntryPoints engine, EngineSurface& surface, std::function<double()> clock)
    : engine_(engine), surface_(surface), clock_(clock ? std::move(clock) : SteadySeconds) {
  dateStateEntered_ = clock_();
}

void EngineHost::enterState(int state) {
  engineState = state;
  dateStateEntered_ = clock_();
}

bool EngineHost::beenInStateForSecs(float seconds) const {
  return clock_() - dateStateEntered_ >= static_cast<double>(seconds);
}

bool EngineHost::timerFunc() {
  bDoGameEngineStep = false;
  // Read before the step, so the return value judges the tick by the state it began in: a tick
  // that moves into 13 still counts as work.
  const int state = engineState;
  const bool minimised = surface_.miniaturised();
  if (!minimised) performGameStep();
  // Termination is asked for only once the step has reached 13; applicationShouldTerminate may
  // move to 12 for a relaunch instead.
  if (engineState == kStateFinished && applicationShouldTerminate()) applicationWillTerminate();
  return !minimised && !idleTick_ && state != kStateFinished && state != kStateIdle;
}

bool EngineHost::HostFrameDue() {
  const double now = clock_();
  // nextHostFrame_ starts at 0, so the first call is always due.
  if (now < nextHostFrame_) return false;
  // At 60 Hz (also used when the refresh is unknown), a frame due at 1.000 s makes the next one
  // due at about 1.0167 s.
  const double period = 1.0 / (g_DisplayRefresh > 0 ? g_DisplayRefresh : 60.0);
  nextHostFrame_ += period;
  // A call more than a period late restarts the schedule from now: due at 1.0 and called at 1.5,
  // the next is due at about 1.5167, with no burst of catch-up frames.
  if (nextHostFrame_ <= now) nextHostFrame_ = now + period;
  return true;
}

void EngineHost::performGameStep() {
  if (engineState == kStateFinished) return;
  // States 10 and up open the surface's frame before their work; g_fFlip starts true, and Running
  // clears it before the engine's frame.
  if (engineState >= kStateIdle) {
    g_fFlip = true;
    surface_.beginRender(false);
  }
  // The sizes stay 0 unless the state's work reads the content size; endRender receives them at
  // the end.
  width_ = height_ = 0;
  idleTick_ = false;
  switch (engineState) {
    case kStateDownload:
    case kStateDownloadWait:
    case kStateDownloaded:
    case kStateExpand:
    case kStateDownloadFailed:
      DownloadMode_Step(*this, surface_);
      // A successful expansion enters state 5 inside this step; the surface leaves download mode
      // here, and Startup runs on the next tick.
      if (engineState == kStateEngineStartup) {
        surface_.endDownloadMode();
      } else if (HostFrameDue()) {
        surface_.presentPanels();
      } else {
        idleTick_ = true;
      }
      break;
    case kStateEngineStartup:
      Startup();
      break;
    case kStateSplashFirst:
      if (beenInStateForSecs(kSplashDelay)) {
        DrawSplash(true);
        surface_.showView();
        enterState(kStateSplash);
      } else {
        idleTick_ = true;
      }
      break;
    case kStateSplash:
      if (HostFrameDue())
        DrawSplash(true);
      else
        idleTick_ = true;
      // State 7 ends after 0.2 s, whether or not a frame was due in this tick.
      if (beenInStateForSecs(kSplashDelay)) enterState(kStateSplashHold);
      break;
    case kStateSplashHold:
      // After 3 s, DrawSplash(false) presents one frame without the splash before state 9.
      if (beenInStateForSecs(kSplashHold)) {
        DrawSplash(false);
        enterState(kStateStartGame);
      } else if (HostFrameDue()) {
        DrawSplash(true);
      } else {
        idleTick_ = true;
      }
      break;
    case kStateStartGame:
      StartGame();
      break;
    case kStateRunning:
      Running();
      break;
    case kStateEnding:
      Ending();
      break;
    default:
      break;
  }
  // endRender needs a created context and is skipped in state 13 and in states below 10, which
  // opened no frame here.
  if (engineState >= kStateIdle && engineState != kStateFinished && surface_.contextCreated())
    surface_.endRender(g_fFlip, width_, height_);
}

void EngineHost::Startup() {
  engine_.startup();
  // Bit 0x1 of the initial flags selects full screen; Relaunch calls startup directly and skips
  // this check and the splash.
  if (g_InitialFlags & kFlagFullScreen) surface_.enterFullScreen();
  enterState(kStateSplashFirst);
}

void EngineHost::DrawSplash(bool splash) {
  surface_.beginRender(splash);
  surface_.contentSize(&width_, &height_);
  surface_.endRender(false, width_, height_);
}

void EngineHost::StartGame() {
  // Cleared before beginToEnd and the state set to 11 first; a game that stops inside beginToEnd
  // is ended at once and goes to 13.
  g_ReStart = false;
  enterState(kStateRunning);
  surface_.beginRender(false);
  surface_.clearToBlack();
  surface_.contentSize(&width_, &height_);
  surface_.endRender(false, width_, height_);
  engine_.beginToEnd();
  honourInitialOptions();
  if (!Run_Running) {
    engine_.end();
    enterState(kStateFinished);
  }
}

void EngineHost::Running() {
  g_fFlip = false;
  // A single step unpauses for this one frame and restores the earlier pause after it.
  const bool paused = Run_Paused;
  const bool stepping = singleStep;
  if (stepping) Run_Paused = false;
  surface_.updateEvents();
  HttpBridge_Pump();
  engine_.process();
  // A game that stopped during this frame is ended here, then relaunched or finished by AfterEnd.
  if (!Run_Running) {
    engine_.end();
    AfterEnd(false);
  }
  surface_.contentSize(&width_, &height_);
  if (stepping) {
    singleStep = false;
    Run_Paused = paused;
  }
}

void EngineHost::Ending() {
  engine_.end();
  // Without a relaunch the state stays 12, so each later tick runs Ending again.
  if (g_bLaunchedFromPlayer || g_ReStart) {
    Relaunch();
  } else {
    bDoGameEngineStep = false;  // stays in 12 while the application terminates
  }
}

void EngineHost::AfterEnd(bool fromPlayer) {
  if (g_ReStart || fromPlayer) {
    Relaunch();
  } else {
    enterState(kStateFinished);
  }
}

void EngineHost::Relaunch() {
  // The engine reads its new command line again; the window is kept and the splash is not shown again.
  g_FirstRun = false;
  engine_.startup();
  enterState(kStateStartGame);
}

bool EngineHost::applicationShouldTerminate() {
  // Returns false to keep the application running: a player-launched or restarting game is stopped
  // and left to Ending, which relaunches it.
  if (g_bLaunchedFromPlayer || g_ReStart) {
    Run_Running = false;
    engineState = kStateEnding;
    return false;
  }
  // A game still running is ended here; engineState is set directly, so the earlier entry time is
  // kept.
  if (Run_Running) {
    Run_Running = false;
    engine_.end();
  }
  engineState = kStateFinished;
  return true;
}

void EngineHost::applicationWillTerminate() {
  quit = true;
  if (g_bLaunchedFromPlayer) {
    enterState(kStateEnding);
    return;
  }
  // After quit is set, a game still running or a state other than 13 is moved to 12 without a new
  // entry time.
  if (Run_Running || engineState != kStateFinished) {
    Run_Running = false;
    engineState = kStateEnding;
  }
}

bool EngineHost::windowShouldClose() {
  if (g_bLaunchedFromPlayer || g_ReStart) {
    Run_Running = false;
    engineState = kStateEnding;
    return false;
  }
  return true;
}

void EngineHost::windowWillClose() {
  Run_Running = false;
  engineState = kStateEnding;
}

void EngineHost::requestQuit() {
  if (applicationShouldTerminate()) applicationWillTerminate();
}

void EngineHost::requestClose() {
  if (!windowShouldClose()) return;
  // windowWillClose stops the game without ending it, and the quit that follows finds it stopped: a game
  // still running is ended here, so closing the window ends it as quitting does.
  const bool running = Run_Running;
  windowWillClose();
  if (running) engine_.end();
  requestQuit();
}

void EngineHost::beginFrame() {
  // Opens the surface's frame and updates input before the graphics layer's frame starts; endFrame
  // finishes that frame and presents at the region's size.
  surface_.beginRender(false);
  surface_.updateEvents();
  GR_D3D_Start_Frame();
}

void EngineHost::endFrame() {
  GR_D3D_Finish_Frame(true);
  int width = 0, height = 0;
  GR_D3D_Get_Region(width, height);
  surface_.endRender(true, width, height);
}

void EngineHost::debugWindowRun() { Run_Paused = false; }
void EngineHost::debugWindowPause() { Run_Paused = true; }
void EngineHost::debugWindowSingleStep() {
  Run_Paused = true;
  singleStep = true;
}
// Moves straight to 13 without calling the engine's end.
void EngineHost::debugWindowSingleStop() { enterState(kStateFinished); }
