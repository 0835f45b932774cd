#pragma once
// The engine's state machine on the main thread. Every tick (timerFunc) runs one step of it: the engine's
// start-up, a splash of about three seconds, the start of the game, one engine frame per tick while the game
// runs, and the ending, relaunching and quitting of the game. It drives the runner through its four entry
// points and draws through the view's frame bracket; both come in through small interfaces, so tests run it
// with a recording engine, a fake view and a fake clock.
#include <functional>

// The states of EngineHost::engineState.
enum EngineState : int {
  kStateDownload = 0,  // no game file (download mode)
  kStateDownloadWait = 1,
  kStateDownloaded = 2,
  kStateExpand = 3,  // a game package to expand
  kStateDownloadFailed = 4,
  kStateEngineStartup = 5,
  kStateSplashFirst = 6,  // waits 0.2 s, draws the splash once and shows the view
  kStateSplash = 7,       // draws the splash for 0.2 s
  kStateSplashHold = 8,   // draws the splash for 3.0 s, then one black frame
  kStateStartGame = 9,
  kStateIdle = 10,  // no road leads here
  kStateRunning = 11,
  kStateEnding = 12,
  kStateFinished = 13,
};

// The runner's entry points (runner/startup.h unless replaced).
struct EngineEntryPoints {
  void (*startup)();
  void (*beginToEnd)();
  int (*process)();
  void (*end)();
};
EngineEntryPoints RunnerEntryPoints();

// The view and window as the state machine uses them.
class EngineSurface {
 public:
  virtual ~EngineSurface() = default;
  virtual bool contextCreated() const = 0;
  // The view's frame bracket: beginRender(true) clears and draws the splash; endRender presents.
  virtual void beginRender(bool splash) = 0;
  virtual void endRender(bool flip, int width, int height) = 0;
  // Clears colour to opaque black and depth to 1.
  virtual void clearToBlack() = 0;
  // The window's content size.
  virtual void contentSize(int* width, int* height) const = 0;
  // Shows the view (after the first splash frame).
  virtual void showView() = 0;
  virtual bool miniaturised() const = 0;
  // The input feed's once-per-tick update.
  virtual void updateEvents() = 0;
  // Start-up's full-screen choice: switch to full screen (initial flags bit 0x1).
  virtual void enterFullScreen() = 0;
  // Download mode's splash picture taken from an expanded package.
  virtual void setSplashFile(const char* path) { (void)path; }
  // Download mode's frame: the panels alone; and the end of download mode (before the engine's start-up).
  virtual void presentPanels() {}
  virtual void endDownloadMode() {}
};

class EngineHost {
 public:
  // `clock` gives seconds on any steady base; null: the steady clock.
  EngineHost(EngineEntryPoints engine, EngineSurface& surface, std::function<double()> clock = nullptr);

  // Stores the state and the time it was entered.
  void enterState(int state);
  // At least `seconds` have passed since the last enterState.
  bool beenInStateForSecs(float seconds) const;

  // One tick: the state's work unless the window is minimised, then, in state 13, the application's
  // termination. Returns whether the tick did work (false when minimised, in states 10 and 13, and in the
  // host-drawn states 0 to 4 and 6 to 8 when no frame was due); `quit` becomes true once the application
  // terminates.
  bool timerFunc();
  void performGameStep();

  // Termination paths. applicationShouldTerminate answers whether the application may quit;
  // windowShouldClose whether the window may close.
  bool applicationShouldTerminate();
  void applicationWillTerminate();
  bool windowShouldClose();
  void windowWillClose();
  // An SDL_QUIT: asks applicationShouldTerminate and, when allowed, ends (applicationWillTerminate).
  void requestQuit();
  // A close of the window: windowShouldClose and, when allowed, windowWillClose and then the quit request
  // that follows the main window's closing.
  void requestClose();

  // The host-driven frame bracket for drawing outside the engine's frame.
  void beginFrame();
  void endFrame();

  // The debug controls.
  void debugWindowRun();
  void debugWindowPause();
  void debugWindowSingleStep();
  void debugWindowSingleStop();

  // Runs after the game has started; nothing to do.
  void honourInitialOptions() {}

  int engineState = kStateDownload;  // setting it directly keeps the time of the last enterState
  bool singleStep = false;
  bool bDoGameEngineStep = false;
  bool quit = false;

 private:
  void Startup();
  void DrawSplash(bool splash);
  void StartGame();
  void Running();
  void Ending();
  // After Mac_End: relaunch from state 9 (without the splash) when g_ReStart or `fromPlayer`, else state 13.
  void AfterEnd(bool fromPlayer);
  void Relaunch();
  // The frames the host draws itself (the splash, download mode's panel) come at the display's rate, as the
  // game's frames do: true when one is due, and the next is then due one refresh period later (a late frame
  // does not make the next one early). A tick whose frame is not due does no work.
  bool HostFrameDue();

  EngineEntryPoints engine_;
  EngineSurface& surface_;
  std::function<double()> clock_;
  double dateStateEntered_ = 0;
  int width_ = 0, height_ = 0;  // the content size the state's work read for the tick's presentation
  double nextHostFrame_ = 0;    // when the next host-drawn frame is due
  bool idleTick_ = false;       // the tick only waited for its frame or its time
};

// The host's state machine while the SDL host runs (null otherwise).
extern EngineHost* g_pEngineHost;
