#pragma once
// The host's one window-and-context seam. Two ways to get an OpenGL 2.1 compatibility context with RGBA8,
// 24-bit depth and 8-bit stencil, made current on the calling thread (which then owns it):
// - the window: an SDL2 window (shown or hidden), double-buffered, its swap interval taken from g_Sync;
// - headless: an EGL pbuffer on Mesa's surfaceless platform, which needs no display server (tests, tools).
// At most one context is open at a time. Opening sets g_pHostGLContext (and g_pHostWindow for the window),
// the drawable size in g_DeviceWidth/g_DeviceHeight and, for the window, the main screen's size in
// g_DisplayWidth/g_DisplayHeight; closing clears the two handles.
#include <string>

struct HostGLOptions {
  int width = 640;
  int height = 480;
  bool hidden = false;          // window path: create the window without showing it
  bool debugContext = false;    // ask for a debug context (KHR_debug messages)
  const char* title = "Meteorax";
};

// Opens the window and its context. False with a reason in `error` when either cannot be made (nothing
// stays open then).
bool HostGL_OpenWindow(const HostGLOptions& options, std::string& error);
// Opens the headless context with a pbuffer of the given size. False with a reason in `error`.
bool HostGL_OpenHeadless(const HostGLOptions& options, std::string& error);
// Destroys the open context (and window); nothing happens when none is open.
void HostGL_Close();
bool HostGL_IsOpen();

// Presents the back buffer (window); the headless pbuffer has nothing to present.
void HostGL_Swap();
// Sets the swap interval from g_Sync (1 when vertical sync is wanted, else 0). False when the driver refuses
// it or no window is open.
bool HostGL_ApplySwapInterval();
// Reads the drawable size again into g_DeviceWidth/g_DeviceHeight (after the window changed size).
void HostGL_UpdateDeviceSize();

// The renderer's context hook when it opens the window: the host made the context current already, so
// there is nothing to do.
void CreateOpenGLContext();
