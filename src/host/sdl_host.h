#pragma once
// The program's host on SDL: opens the window and its view, runs the launch sequence, then pumps every
// pending SDL event to the input feed and the window handlers and runs one tick of the engine's state
// machine, until the application terminates. Returns the engine's return code.
#include <SDL.h>

#include <string>

#include "host/engine_host.h"

class QJGLView;

// The view and the SDL window (g_pHostWindow) as the state machine sees them.
class ViewSurface : public EngineSurface {
 public:
  explicit ViewSurface(QJGLView& view);
  bool contextCreated() const override;
  void beginRender(bool splash) override;
  void endRender(bool flip, int width, int height) override;
  void clearToBlack() override;
  void contentSize(int* width, int* height) const override;
  void showView() override;
  bool miniaturised() const override;
  void updateEvents() override;
  void enterFullScreen() override;
  void setSplashFile(const char* path) override;
  void presentPanels() override;
  void endDownloadMode() override;

 private:
  QJGLView& view_;
  bool ownsRenderer_ = false;  // the renderer was opened for download mode's panel
};

// Hands one event to the state machine's termination paths, the window handlers or the input feed.
void SdlHost_Dispatch(const SDL_Event& event, EngineHost& host);
// Runs the loop on a state machine made elsewhere until it terminates. A tick that does no work waits up to
// 10 ms for the next event instead of spinning; a working tick never sleeps here.
void SdlHost_Loop(EngineHost& host);
// Started without a display (neither DISPLAY nor WAYLAND_DISPLAY set, or set empty), SDL would fall back to
// its offscreen driver and the game would run unseen with its sound playing. True then, unless a video
// driver was asked for by name (SDL_VIDEODRIVER), which is then taken as meant.
bool Host_NoDisplay();
// Reads the command line (HandOverCommandLine) and tells whether the run would open a window without a
// display: Host_NoDisplay, unless the run is headless ("-headless": no window at all).
bool Host_WindowWithoutDisplay();
extern const char* const kNoDisplayMessage;  // "No display to open the game's window on"
// What the player is told when the game's window or its context cannot be made: kNoContextMessage
// ("This display cannot give the game an OpenGL context"), then the opener's reason without its step's name
// in brackets ("SDL window: GLX is not supported" gives "(GLX is not supported)").
extern const char* const kNoContextMessage;
std::string Host_NoContextMessage(const std::string& error);
// Runs the program: the window, the state machine and its loop; the exit status. A window run without a
// display (see Host_WindowWithoutDisplay) opens nothing, says kNoDisplayMessage on the standard error stream
// and gives 1. A headless run draws into the headless context (no window, whatever the display), or nothing
// when that cannot open. A run whose window or context cannot be made shows Host_NoContextMessage
// (ShowMessage) and gives 1, unless nothing of the run is meant to be seen (Panels_RunUnseen).
int RunSdlHost();
// The one end of the host's threads, which every road out of the program takes: the end of RunSdlHost, and
// (registered with atexit by main) exit() from a fatal error, from game_end or from the X library when the
// display's connection is lost. Stops the vertical-blank counter, the HTTP transfers, the garbage collector's
// thread and the audio device; runs once, later calls do nothing.
void Host_Shutdown();
