// The window path of the context seam: an SDL2 window with a GL 2.1 compatibility context.
#include <SDL.h>

#include "gfx/display_state.h"
#include "gfx/gl_info.h"
#include "gfx/graphics_display.h"
#include "gfx/render_region.h"
#include "host/gl_context.h"
#include "host/gl_context_state.h"
#include "os/loaded_libraries.h"
#include "platform/host_providers.h"
#include "platform/window_handles.h"

namespace {
SDL_GLContext s_context = nullptr;
int s_swapInterval = 0;

void SetAttributes(const HostGLOptions& options) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, options.debugContext ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.stencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The resolution of the display the window is on.
bool WindowDisplayDPI(float* x, float* y) {
  if (g_pHostWindow == nullptr) return false;
  int const display = SDL_GetWindowDisplayIndex(g_pHostWindow);
  return display >= 0 && SDL_GetDisplayDPI(display, nullptr, x, y) == 0;
}

// The objects loaded before the open: whatever SDL's video start-up and the GL library load past them is
// kept.
std::vector<std::string> s_loadedBefore;

bool Fail(std::string& error, const char* what) {
  error = std::string(what) + ": " + SDL_GetError();
  // A failed open may have loaded and set up the driver already; quitting video would unload it.
  PinLibrariesLoadedSince(s_loadedBefore);
  if (g_pHostWindow != nullptr) SDL_DestroyWindow(g_pHostWindow);
  g_pHostWindow = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}
}  // namespace

bool HostGL_OpenWindow(const HostGLOptions& options, std::string& error) {
  host_gl::CheckTestEnvironment();
  if (HostGL_IsOpen()) {
    error = "a GL context is already open";
    return false;
  }
  // SDL's video start-up and the window's GL library load the display and GL driver libraries, and the
  // context's teardown (SDL_QuitSubSystem) unloads them again.
  s_loadedBefore = LoadedLibraries();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  SetAttributes(options);
  Uint32 flags = SDL_WINDOW_OPENGL | (options.allowHighDPI ? SDL_WINDOW_ALLOW_HIGHDPI : 0) |
                 (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  // A title set before the window existed (HostGL_SetTitle) wins over the options' one.
  const char* kept = HostGL_Title();
  const char* title = kept != nullptr && kept[0] != '\0' ? kept : options.title;
  g_pHostWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags);
  if (g_pHostWindow == nullptr) return Fail(error, "SDL window");
  s_context = SDL_GL_CreateContext(g_pHostWindow);
  if (s_context == nullptr) return Fail(error, "SDL GL context");
  if (SDL_GL_MakeCurrent(g_pHostWindow, s_context) != 0) {
    SDL_GL_DeleteContext(s_context);
    s_context = nullptr;
    return Fail(error, "SDL make current");
  }
  g_pHostGLContext = s_context;
  host_gl::g_openKind = host_gl::Kind::Window;
  GL_SetContextCurrent(true);
  Wexo_SetDisplayDPIQuery(WindowDisplayDPI);

  HostGL_UpdateDeviceSize();
  int displayWidth = 0, displayHeight = 0;
  if (HostGL_DisplaySize(&displayWidth, &displayHeight)) {
    g_DisplayWidth = displayWidth;
    g_DisplayHeight = displayHeight;
  }
  HostGL_ApplySwapInterval();
  // The window's region is its drawable; the renderer runs the context hook when it opens.
  wind_regionwidth = g_DeviceWidth;
  wind_regionheight = g_DeviceHeight;
  g_GraphicsHostHooks.createOpenGLContext = CreateOpenGLContext;
  PinLibrariesLoadedSince(s_loadedBefore);
  return true;
}

bool HostGL_ApplySwapInterval() { return HostGL_SetSwapInterval(g_Sync ? 1 : 0); }

bool HostGL_SetSwapInterval(int interval) {
  if (host_gl::g_openKind != host_gl::Kind::Window) return false;
  const bool set = SDL_GL_SetSwapInterval(interval != 0 ? 1 : 0) == 0;
  s_swapInterval = set && interval != 0 ? 1 : 0;
  return set;
}

int HostGL_SwapInterval() { return host_gl::g_openKind == host_gl::Kind::Window ? s_swapInterval : 0; }

bool HostGL_DisplaySize(int* width, int* height) {
  SDL_Rect bounds;
  if (host_gl::g_openKind != host_gl::Kind::Window || SDL_GetDisplayBounds(0, &bounds) != 0) return false;
  *width = bounds.w;
  *height = bounds.h;
  return true;
}

void HostGL_UpdateDeviceSize() {
  if (host_gl::g_openKind != host_gl::Kind::Window) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(g_pHostWindow, &w, &h);
  g_DeviceWidth = w;
  g_DeviceHeight = h;
}

namespace host_gl {
void SwapWindow() { SDL_GL_SwapWindow(g_pHostWindow); }

bool MakeCurrentWindow() { return SDL_GL_MakeCurrent(g_pHostWindow, s_context) == 0; }

void WindowSizes(int* pointWidth, int* pointHeight, int* pixelWidth, int* pixelHeight) {
  SDL_GetWindowSize(g_pHostWindow, pointWidth, pointHeight);
  SDL_GL_GetDrawableSize(g_pHostWindow, pixelWidth, pixelHeight);
}

void SetWindowTitle(const char* title) { SDL_SetWindowTitle(g_pHostWindow, title); }
const char* WindowTitle() { return SDL_GetWindowTitle(g_pHostWindow); }

void CloseWindow() {
  Wexo_SetDisplayDPIQuery(nullptr);
  GL_SetContextCurrent(false);
  SDL_GL_MakeCurrent(g_pHostWindow, nullptr);
  SDL_GL_DeleteContext(s_context);
  s_context = nullptr;
  s_swapInterval = 0;
  SDL_DestroyWindow(g_pHostWindow);
  g_pHostWindow = nullptr;
  g_pHostGLContext = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}  // namespace host_gl
