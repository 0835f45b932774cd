#include "host/sdl_host.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "code/error.h"
#include "core/console.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/graphics_display.h"
#include "host/app_launch.h"
#include "host/builtin_paths.h"
#include "host/engine_host.h"
#include "host/game_window.h"
#include "host/gl_context.h"
#include "host/gl_view.h"
#include "host/http_bridge.h"
#include "host/panels.h"
#include "host/sdl_input.h"
#include "host/vertical_blank.h"
#include "os/message.h"
#include "platform/window_handles.h"
#include "runner/run/main_loop.h"
#include "runner/run/startup_flags.h"
#include "runner/startup.h"
#include "script/gc_thread.h"

ViewSurface::ViewSurface(QJGLView& view) : view_(view) {}

bool ViewSurface::contextCreated() const { return view_.contextCreated() && view_.getContext() != nullptr; }
void ViewSurface::beginRender(bool splash) { view_.beginRender(splash); }
void ViewSurface::endRender(bool flip, int width, int height) { view_.endRender(flip, width, height); }

void ViewSurface::clearToBlack() {
  if (view_.getContext() == nullptr) return;
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ViewSurface::contentSize(int* width, int* height) const {
  *width = *height = 0;
  if (g_pHostWindow != nullptr) SDL_GetWindowSize(g_pHostWindow, width, height);
}

void ViewSurface::showView() {
  if (g_pHostWindow != nullptr) SDL_ShowWindow(g_pHostWindow);
}

bool ViewSurface::miniaturised() const {
  return g_pHostWindow != nullptr && (SDL_GetWindowFlags(g_pHostWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void ViewSurface::updateEvents() { ::updateEvents(); }

void ViewSurface::enterFullScreen() {
  toggleFullScreen();
  wind_fullscreen = true;
}

void ViewSurface::setSplashFile(const char* path) { view_.setSplashFile(path); }

void ViewSurface::presentPanels() {
  if (!contextCreated() || !HostGL_MakeCurrent()) return;
  // Before the game's start-up the renderer is closed: it is opened for the panel and closed again when
  // download mode ends, so the start-up opens it as always.
  if (!g_GraphicsInitialised) {
    int width = 0, height = 0;
    contentSize(&width, &height);
    ownsRenderer_ = Panels_OpenRenderer(width, height);
  }
  showView();
  Panels_PresentAlone();
}

void ViewSurface::endDownloadMode() {
  if (!ownsRenderer_) return;
  ownsRenderer_ = false;
  GR_D3D_End();
}

namespace {
// The runner's end, noted in the log so that a run's end can be told from its output.
void EndTheGame() {
  dbg_csol->Output("Ending the game\n");
  Mac_End();
}
}  // namespace

void SdlHost_Dispatch(const SDL_Event& event, EngineHost& host) {
  if (event.type == SDL_QUIT) {
    host.requestQuit();
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
    host.requestClose();
  } else if (!HostWindow_HandleEvent(event) && !Panels_HandleEvent(event)) {
    HostInput_HandleEvent(event);
  }
}

void SdlHost_Loop(EngineHost& host) {
  SDL_Event event;
  while (!host.quit) {
    while (!host.quit && SDL_PollEvent(&event)) SdlHost_Dispatch(event, host);
    if (host.quit) break;
    if (!host.timerFunc() && !host.quit && SDL_WaitEventTimeout(&event, 10)) SdlHost_Dispatch(event, host);
  }
}

const char* const kNoDisplayMessage = "No display to open the game's window on";
const char* const kNoContextMessage = "This display cannot give the game an OpenGL context";

std::string Host_NoContextMessage(const std::string& error) {
  // The opener's reason names its step first ("SDL window: GLX is not supported"): the player needs the
  // display's own words.
  const size_t step = error.find(": ");
  const std::string reason = step != std::string::npos ? error.substr(step + 2) : error;
  return std::string(kNoContextMessage) + (reason.empty() ? "" : " (" + reason + ")");
}

bool Host_NoDisplay() {
  const auto set = [](const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != '\0';
  };
  return !set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

bool Host_WindowWithoutDisplay() {
  // The command line is read first: a headless run opens no window, so it needs no display.
  HandOverCommandLine(true);
  return !g_fDisableWindow && Host_NoDisplay();
}

int RunSdlHost() {
  if (Host_WindowWithoutDisplay()) {
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    std::fflush(stderr);
    return 1;
  }
  // Closing the last window must reach windowShouldClose (which may refuse it), not post SDL_QUIT.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The event subsystem turns SIGINT and SIGTERM into SDL_QUIT.
  SDL_Init(SDL_INIT_EVENTS);
  Host_ProvideBuiltinVariables();
  HostWindow_InstallHooks();
  int code = 0;
  {
    GLViewOptions options;
    options.hidden = true;  // shown with the first splash frame
    // A headless run draws into the context that needs no display, whatever DISPLAY names: no window is
    // mapped. When even that cannot open, it goes on without drawing.
    if (g_fDisableWindow) options.open = HostGL_OpenHeadless;
    QJGLView view(options);
    // A game whose window or context cannot be made would run where nobody can see, answer or close it:
    // the player is told why and the run ends. Where nothing is meant to be seen, it goes on undrawn.
    const bool refused = view.getContext() == nullptr && !Panels_RunUnseen();
    if (refused) {
      ShowMessage(Host_NoContextMessage(view.openError()).c_str());
      g_ReturnCode = 1;
    }
    // Without a window or a swap interval nothing paces frames but sleeping.
    if (g_pHostWindow == nullptr || !HostGL_ApplySwapInterval()) g_UseSleepTiming = true;
    if (g_pHostWindow != nullptr) HostInput_Start();
    ViewSurface surface(view);
    EngineEntryPoints engine = RunnerEntryPoints();
    engine.end = EndTheGame;
    EngineHost host(engine, surface);
    g_pEngineHost = &host;
    if (!refused) {
      host.enterState(ApplicationDidFinishLaunching(&view));
      if (g_pHostWindow != nullptr) windowChangedScreen();  // starts the vertical-blank counter
      SdlHost_Loop(host);
    }
    g_pEngineHost = nullptr;
    code = g_ReturnCode;
  }
  Host_Shutdown();
  SDL_Quit();
  return code;
}

void Host_Shutdown() {
  static std::atomic<bool> s_done{false};
  if (s_done.exchange(true)) return;
  VBlank_Stop();
  HttpBridge_Shutdown();
  EndGCThread();
  // The audio device's thread calls into the mixer, whose objects the process's own end destroys.
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
