#pragma once
// The host's one window-and-context seam. Two ways to get an OpenGL 2.1 compatibility context (RGB8 with the
// alpha, depth and stencil sizes the options ask for; RGBA8, 24-bit depth and 8-bit stencil by default), made
// current on the calling thread (which then owns it):
// - the window: an SDL2 window (shown or hidden), double-buffered, its swap interval taken from g_Sync;
// - headless: an EGL pbuffer on Mesa's surfaceless platform, which needs no display server (tests, tools).
// At most one context is open at a time. Opening sets g_pHostGLContext (and g_pHostWindow for the window),
// the drawable size in g_DeviceWidth/g_DeviceHeight and, for the window, the main screen's size in
// g_DisplayWidth/g_DisplayHeight; closing clears the two handles.
#include <string>

struct HostGLOptions {
  int width = 640;
  int height = 480;
  bool hidden = false;        // window path: create the window without showing it
  bool debugContext = false;  // ask for a debug context (KHR_debug messages)
  bool allowHighDPI = false;  // window path: a drawable of the display's full pixel resolution
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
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

// Presents the back buffer (window); the headless pbuffer has nothing to present. Every call counts as one
// presented frame.
void HostGL_Swap();
unsigned long long HostGL_SwapCount();
// Makes the open context current on the calling thread again; false when none is open.
bool HostGL_MakeCurrent();
// The surface's size in points (the window's size, which window events and the mouse use) and in pixels (the
// drawable); both are the pbuffer's size for the headless context, and 0 x 0 when nothing is open.
void HostGL_SurfaceSizes(int* pointWidth, int* pointHeight, int* pixelWidth, int* pixelHeight);
// Titles the window; without a window the title is only kept. HostGL_Title gives the window's title, else
// the kept one.
void HostGL_SetTitle(const char* title);
const char* HostGL_Title();
// Sets the swap interval from g_Sync (1 when vertical sync is wanted, else 0). False when the driver refuses
// it or no window is open.
bool HostGL_ApplySwapInterval();
// Sets the window's swap interval (0 or 1) without changing g_Sync; false as above.
bool HostGL_SetSwapInterval(int interval);
// The swap interval the driver last accepted: 1 when a swap waits for the vertical blank, else 0 (also
// without a window, or when the driver refused the last change).
int HostGL_SwapInterval();
// The main screen's size in pixels; false without a window (nothing is written then).
bool HostGL_DisplaySize(int* width, int* height);
// Reads the drawable size again into g_DeviceWidth/g_DeviceHeight (after the window changed size).
void HostGL_UpdateDeviceSize();

// The renderer's context hook when it opens the window: the host made the context current already, so
// there is nothing to do.
void CreateOpenGLContext();
