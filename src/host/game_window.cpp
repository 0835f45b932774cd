#include "host/game_window.h"

#include <algorithm>

#include "core/console.h"
#include "draw/window_host.h"
#include "draw/window_settings.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_display.h"
#include "gfx/render_region.h"
#include "gfx/render_setters.h"
#include "host/app_launch.h"
#include "host/gl_context.h"
#include "host/gl_view.h"
#include "host/sdl_input.h"
#include "host/vertical_blank.h"
#include "platform/platform_state.h"
#include "platform/window_handles.h"
#include "platform/window_size.h"
#include "resource/game_options.h"
#include "runner/load/game_flags.h"
#include "runner/run/main_loop.h"
#include "runner/startup.h"

bool g_TransitioningToFullScreen = false;
bool g_NeedsResizeAfterFullScreen = false;
bool PassedInitialSetup = false;
bool g_CursorHidden = false;
bool g_FS_Flags_AllowDockAndMenuPopup = false;

namespace {
// SDL's video subsystem is up: a headless run never starts it, and a failed window open shuts it down again.
// Its cursor and display calls reach the driver's state, which is gone then.
bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::vector<SDL_Rect> SdlScreens() {
  std::vector<SDL_Rect> screens;
  if (!VideoUp()) return screens;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0) screens.push_back(bounds);
  }
  return screens;
}
ScreenListQuery s_screens = SdlScreens;

int s_displayIndex = -1;

int WindowDisplay() {
  const int index = g_pHostWindow != nullptr ? SDL_GetWindowDisplayIndex(g_pHostWindow) : -1;
  return index >= 0 ? index : 0;
}

// The cursor as the pointer enters the view: hidden when the host hid it or the game wants none.
void ApplyCursorOnEnter() {
  if (VideoUp()) SDL_ShowCursor(g_CursorHidden || g_WindowCursor == -1 ? SDL_DISABLE : SDL_ENABLE);
}

// The pointer's position relative to the window, fed again after the window moved under it.
void RefreshPointer() {
  if (g_pHostWindow == nullptr) return;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(g_pHostWindow, &wx, &wy);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(g_pHostWindow);
  motion.motion.x = gx - wx;
  motion.motion.y = gy - wy;
  HostInput_HandleEvent(motion);
}

// The size the window really has (after its creation, a fit to the screen, the player's resize or full
// screen) is the engine's window size, which centring and a later size request compare with, and its
// drawable is the window region, which a screenshot grabs.
void NoteWindowSize() {
  if (g_pHostWindow == nullptr) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  if (w <= 0 || h <= 0) return;
  g_WindowWidth = w;
  g_WindowHeight = h;
  HostGL_UpdateDeviceSize();
  wind_regionwidth = g_DeviceWidth > 0 ? g_DeviceWidth : w;
  wind_regionheight = g_DeviceHeight > 0 ? g_DeviceHeight : h;
}

void mainWindowResized() {
  int w = 0, h = 0;
  SDL_GetWindowSize(g_pHostWindow, &w, &h);
  dbg_csol->Output("window width = %f, window height = %f\n", static_cast<double>(w), static_cast<double>(h));
  if (w > 0 && h > 0) {
    NoteWindowSize();
    if (g_pHostView != nullptr) g_pHostView->reshape();
  }
}

// The last size request met in a window (not full screen) and the size the window got for it, which can be
// smaller than asked (a game larger than the screen is fitted to it; a window manager may refuse a size): the
// same request while that window keeps that size is already met, so a game that asks for its size every step
// costs nothing. The window's identity keeps a request to one window from standing for another's.
struct MetRequest {
  Uint32 window = 0;  // 0: none
  int width = 0, height = 0;
  int gotWidth = 0, gotHeight = 0;
};
MetRequest s_metRequest;

bool AlreadyMet(int width, int height) {
  const MetRequest& r = s_metRequest;
  return r.window != 0 && g_pHostWindow != nullptr && r.window == SDL_GetWindowID(g_pHostWindow) &&
         r.width == width && r.height == height && r.gotWidth == g_WindowWidth &&
         r.gotHeight == g_WindowHeight;
}

// A full-screen switch sizes the window anew (and fits it again when it ends): a request after it applies.
void ForgetMetRequest() { s_metRequest = MetRequest{}; }

// The size request itself: the wanted size stored, the window fitted to it, then the real size read back.
void ApplyWindowSize(int width, int height) {
  ForgetMetRequest();
  g_InitialWidth = g_WindowWidth = width;
  g_InitialHeight = g_WindowHeight = height;
  GR_D3D_Set_Region(width, height);
  updateRoomSize();
  if (HostWindow_IsFullScreen()) {
    // The window has the screen's size until full screen ends; the size asked for is applied then, so it
    // is kept rather than replaced by the screen's.
    g_NeedsResizeAfterFullScreen = true;
    dbg_csol->Output("Setting needs resize flag in setwindowsize\n");
  } else if (g_pHostWindow != nullptr) {
    NoteWindowSize();
    g_InitialWidth = g_WindowWidth;
    g_InitialHeight = g_WindowHeight;
    GR_D3D_Set_Region(g_WindowWidth, g_WindowHeight);
    s_metRequest = {SDL_GetWindowID(g_pHostWindow), width, height, g_WindowWidth, g_WindowHeight};
  }
}
}  // namespace

void setWindowOptions() {
  const uint32_t flags = g_InitialFlags;
  g_FS_Flags_AllowDockAndMenuPopup = (flags & kWindowAllowDockAndMenu) != 0;
  Window_Center();
  g_InterpolatePixels = (flags & kWindowInterpolate) != 0;
  std::fill(std::begin(set_texlinear), std::end(set_texlinear), g_InterpolatePixels);
  if ((flags & kWindowShowCursor) == 0) HideMouseCursor();
  g_Sync = (flags & kWindowSync) != 0 ? 1 : 0;
  // Without a swap interval the driver will not pace presentation: frames sleep instead.
  if (g_pHostWindow != nullptr && !HostGL_ApplySwapInterval()) g_UseSleepTiming = true;
  if (g_pHostWindow != nullptr) {
    SDL_SetWindowResizable(g_pHostWindow, (flags & kWindowResizable) != 0 ? SDL_TRUE : SDL_FALSE);
    HostWindow_ApplySizeLimits();
  }
  PassedInitialSetup = true;
  if (g_pHostWindow != nullptr) SDL_RaiseWindow(g_pHostWindow);
}

void DisplayMainWindow() { setWindowOptions(); }

void CreateDesktopWindow(int width, int height) {
  // Applied even when the view was made at this size: the window is fitted to the screen either way, and
  // keeps the size it really got.
  ApplyWindowSize(width, height);
  g_WindowClientX = g_WindowClientY = 0;
  if (g_pHostWindow == nullptr) {
    g_WindowWidth = width;
    g_WindowHeight = height;
    wind_regionwidth = width;
    wind_regionheight = height;
  }
  GR_D3D_Set_Region(width, height);
  DisplayMainWindow();
}

void qjDestroyWindow() {}

void HostWindow_InstallHooks() {
  g_HostHooks.createWindow = CreateDesktopWindow;
  g_HostHooks.destroyWindow = qjDestroyWindow;
  g_GraphicsHostHooks.graphicsReset = GraphicsResetM;
  g_WindowHost = WindowHost_Defaults();
  g_WindowHost.setPosition = SetWindowPosition;
  g_WindowHost.setSize = SetWindowSize;
  g_WindowHost.center = Window_Center;
  g_WindowHost.setCaption = PropagateGameName;
  g_WindowHost.hideCursor = HideMouseCursor;
  g_WindowHost.showCursor = ShowMouseCursor;
  g_WindowHost.setMousePosition = SetMousePosition;
  g_WindowHost.getX = GetWindowX;
  g_WindowHost.getY = GetWindowY;
  g_WindowHost.clientWidth = GetBrowserWidthM;
  g_WindowHost.clientHeight = GetBrowserHeightM;
  g_WindowHost.visibleRects = Display_Get_Visible_Rects;
}

bool HostWindow_IsFullScreen() {
  return g_pHostWindow != nullptr && (SDL_GetWindowFlags(g_pHostWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

void toggleFullScreen() {
  if (g_pHostWindow == nullptr) return;
  if (HostWindow_IsFullScreen()) {
    windowWillExitFullScreen();
    SDL_SetWindowFullscreen(g_pHostWindow, 0);
    windowDidExitFullScreen();
  } else {
    windowWillEnterFullScreen();
    SDL_SetWindowFullscreen(g_pHostWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowDidEnterFullScreen();
  }
}

void safeToggleFullScreen() {
  if ((g_InitialFlags & kWindowFullScreenSwitch) != 0) toggleFullScreen();
}

void windowWillEnterFullScreen() {
  ForgetMetRequest();
  SDL_Rect screen{0, 0, 0, 0};
  SDL_GetDisplayBounds(WindowDisplay(), &screen);
  dbg_csol->Output("window will enter setting glView frame to width %d height %d\n", screen.w, screen.h);
  g_TransitioningToFullScreen = true;
  ApplyCursorOnEnter();
}

void windowDidEnterFullScreen() {
  g_TransitioningToFullScreen = false;
  wind_fullscreen = true;
  dbg_csol->Output("windowDidEnterFullScreen\n");
}

void windowWillExitFullScreen() {
  setContentSize();
  g_TransitioningToFullScreen = true;
}

void windowDidExitFullScreen() {
  ForgetMetRequest();
  g_TransitioningToFullScreen = false;
  if (g_NeedsResizeAfterFullScreen) {
    dbg_csol->Output("Call to updateRoomSize as we exited full screen\n");
    updateRoomSize();
  }
  wind_fullscreen = false;
}

void MacExitFullScreen() {
  if (HostWindow_IsFullScreen() != wind_fullscreen) safeToggleFullScreen();
}

void GraphicsResetM() {
  MacExitFullScreen();
  dbg_csol->Output("Calling GraphicsResetM\n");
  setWaitForVBlank(g_Sync != 0);
}

ContentSize FitContentSize(float width, float height, float usableWidth, float usableHeight,
                           float minHeight) {
  const float available = usableHeight - minHeight;
  if (usableWidth < width) {
    height = height * (usableWidth / width);
    width = usableWidth;
  }
  if (available < height) {
    width = width * (available / height);
    height = available;
  }
  return {width, height};
}

void setContentSize() {
  if (g_pHostWindow == nullptr) return;
  SDL_Rect usable{0, 0, 0, 0};
  SDL_GetDisplayUsableBounds(WindowDisplay(), &usable);
  int minWidth = 0, minHeight = 0;
  SDL_GetWindowMinimumSize(g_pHostWindow, &minWidth, &minHeight);
  const ContentSize size = FitContentSize(static_cast<float>(g_InitialWidth),
                                          static_cast<float>(g_InitialHeight), static_cast<float>(usable.w),
                                          static_cast<float>(usable.h), static_cast<float>(minHeight));
  dbg_csol->Output("Setting content size to %f %f\n", static_cast<double>(size.width),
                   static_cast<double>(size.height));
  SDL_SetWindowSize(g_pHostWindow, static_cast<int>(size.width), static_cast<int>(size.height));
  HostGL_UpdateDeviceSize();
}

void updateRoomSize() {
  setContentSize();
  ApplyCursorOnEnter();
  if (HostWindow_IsFullScreen()) {
    SDL_Rect screen{0, 0, 0, 0};
    SDL_GetDisplayBounds(WindowDisplay(), &screen);
    dbg_csol->Output("updateRoomSize setting new style glView frame to width %d height %d\n", screen.w,
                     screen.h);
  } else {
    dbg_csol->Output("Not updating glView as not fullscreen (1)\n");
  }
  if (g_pHostView != nullptr) g_pHostView->setRenderSize(g_InitialWidth, g_InitialHeight);
}

void HostWindow_ApplySizeLimits() {
  if (g_pHostWindow == nullptr || (SDL_GetWindowFlags(g_pHostWindow) & SDL_WINDOW_RESIZABLE) == 0) return;
  SDL_SetWindowMinimumSize(g_pHostWindow, std::max(g_WindowMinWidth, 1), std::max(g_WindowMinHeight, 1));
  // SDL takes 0 as "no maximum".
  SDL_SetWindowMaximumSize(g_pHostWindow, std::max(g_WindowMaxWidth, 0), std::max(g_WindowMaxHeight, 0));
}

void SetWindowSize(int width, int height) {
  if (HostWindow_IsFullScreen()) {
    // The window has the screen's size until full screen ends: a request is for the size wanted after it,
    // and one for the size already wanted then changes nothing.
    if (width == g_InitialWidth && height == g_InitialHeight) return;
  } else if ((width == g_WindowWidth && height == g_WindowHeight) || AlreadyMet(width, height)) {
    return;
  }
  ApplyWindowSize(width, height);
}

void SetWindowPosition(int x, int y) {
  if (g_pHostWindow == nullptr || HostWindow_IsFullScreen()) return;
  SDL_SetWindowPosition(g_pHostWindow, x, y);
  RefreshPointer();
}

void Window_Center() {
  if (g_pHostWindow == nullptr || HostWindow_IsFullScreen()) return;
  SDL_Rect screen{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(WindowDisplay(), &screen) != 0) return;
  SDL_SetWindowPosition(g_pHostWindow, screen.x + (screen.w - g_WindowWidth) / 2,
                        screen.y + (screen.h - g_WindowHeight) / 2);
}

int GetWindowX() {
  int x = 0;
  if (g_pHostWindow != nullptr) SDL_GetWindowPosition(g_pHostWindow, &x, nullptr);
  return x;
}

int GetWindowY() {
  int y = 0;
  if (g_pHostWindow != nullptr) SDL_GetWindowPosition(g_pHostWindow, nullptr, &y);
  return y;
}

void SetMousePosition(int x, int y) {
  if (g_pHostWindow == nullptr) return;
  if (HostWindow_IsFullScreen()) {
    SDL_WarpMouseGlobal(x, y);
  } else {
    SDL_WarpMouseInWindow(g_pHostWindow, x, y);
  }
}

void HideMouseCursor() {
  if (g_CursorHidden) return;
  if (VideoUp()) SDL_ShowCursor(SDL_DISABLE);
  g_CursorHidden = true;
}

void ShowMouseCursor() {
  if (!g_CursorHidden) return;
  if (VideoUp()) SDL_ShowCursor(SDL_ENABLE);
  g_CursorHidden = false;
}

void mouseEntered() { ApplyCursorOnEnter(); }
void mouseExited() {
  if (VideoUp()) SDL_ShowCursor(SDL_ENABLE);
}

void HostWindow_SetScreenList(ScreenListQuery query) { s_screens = query != nullptr ? query : SdlScreens; }

int Display_Get_Visible_Rects(int x1, int y1, int x2, int y2, double** out) {
  const std::vector<SDL_Rect> screens = s_screens();
  *out = nullptr;
  if (screens.empty()) return 0;
  double* rects = new double[screens.size() * 8];
  for (size_t i = 0; i < screens.size(); ++i) {
    const SDL_Rect& s = screens[i];
    double* r = rects + i * 8;
    const int left = std::max(x1, s.x), top = std::max(y1, s.y);
    const int right = std::min(x2, s.x + s.w), bottom = std::min(y2, s.y + s.h);
    const bool overlaps = left < right && top < bottom;
    r[0] = overlaps ? left : 0;
    r[1] = overlaps ? top : 0;
    r[2] = overlaps ? right : 0;
    r[3] = overlaps ? bottom : 0;
    r[4] = s.x;
    r[5] = s.y;
    r[6] = s.x + s.w;
    r[7] = s.y + s.h;
  }
  *out = rects;
  return static_cast<int>(screens.size());
}

double HostWindow_DisplayRefresh() {
  SDL_DisplayMode mode;
  if (VideoUp() && SDL_GetCurrentDisplayMode(WindowDisplay(), &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60.0;
}

void windowChangedScreen() {
  const int index = WindowDisplay();
  if (index == s_displayIndex) return;
  s_displayIndex = index;
  VBlank_Start(HostWindow_DisplayRefresh());
}

bool HostWindow_HandleEvent(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT || g_pHostWindow == nullptr ||
      event.window.windowID != SDL_GetWindowID(g_pHostWindow))
    return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      g_OSPauseEventRaised = true;
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      g_OSPauseEventRaised = false;
      return true;
    case SDL_WINDOWEVENT_ENTER:
      mouseEntered();
      return true;
    case SDL_WINDOWEVENT_LEAVE:
      mouseExited();
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      mainWindowResized();
      return true;
    case SDL_WINDOWEVENT_MOVED:
      windowChangedScreen();
      return true;
    default:
      return false;
  }
}
