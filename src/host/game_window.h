#pragma once
// The game window on SDL: the game's initial window options, full screen (the desktop-sized kind, switched
// synchronously with the will/did steps run around it), the window, view and render sizes kept in step, and
// the bridges through which the engine's window and display functions size, move and centre the window, read
// its position, move the pointer, show or hide the cursor and list the screens. Sizes and positions are the
// window's content in top-down screen coordinates, as SDL reports them.
#include <SDL.h>

#include <vector>

#include "draw/window_settings.h"  // wind_fullscreen and the size limits (below 1: none) the window applies

// Initial window option bits (g_InitialFlags).
constexpr unsigned kWindowFullScreen = 0x1;
constexpr unsigned kWindowSync = 0x2;
constexpr unsigned kWindowInterpolate = 0x8;
constexpr unsigned kWindowShowCursor = 0x20;
constexpr unsigned kWindowResizable = 0x40;
constexpr unsigned kWindowFullScreenSwitch = 0x80;
constexpr unsigned kWindowAllowDockAndMenu = 0x100;  // kept; the desktop has nothing to let pop up

extern bool g_TransitioningToFullScreen;
extern bool g_NeedsResizeAfterFullScreen;
extern bool PassedInitialSetup;
extern bool g_CursorHidden;
extern bool g_FS_Flags_AllowDockAndMenuPopup;

// The host's window switches full screen by itself, never through the older view-based mode.
inline bool useOldSchoolFullScreenSwitching() { return false; }

// Applies the initial window options (bridge DisplayMainWindow).
void setWindowOptions();
void DisplayMainWindow();
// The engine's window creation: the window sized to width x height, the options applied.
void CreateDesktopWindow(int width, int height);
// The window stays for the life of the process.
void qjDestroyWindow();
// Registers the two above with the engine's start-up and installs the window operations below as the window
// layer's host (draw/window_host.h).
void HostWindow_InstallHooks();

// Full screen.
bool HostWindow_IsFullScreen();
void toggleFullScreen();
void safeToggleFullScreen();
void windowWillEnterFullScreen();
void windowDidEnterFullScreen();
void windowWillExitFullScreen();
void windowDidExitFullScreen();
void MacExitFullScreen();
// After a graphics reset: full screen as wind_fullscreen says, the swap interval from g_Sync.
void GraphicsResetM();

// Sizes.
struct ContentSize {
  float width, height;
};
// The wanted size fitted into an available width and height (the usable screen minus `minHeight`) with its
// aspect ratio kept; single-precision scale factors.
ContentSize FitContentSize(float width, float height, float usableWidth, float usableHeight, float minHeight);
// Sets the window's content size to the wanted size (g_InitialWidth x g_InitialHeight) fitted into the
// usable bounds of the window's display.
void setContentSize();
void updateRoomSize();
// Applies the resize limits when the window is resizable.
void HostWindow_ApplySizeLimits();
// A request for the size the window has, or for the one the last request asked for while the window keeps
// the size it got for that (it may be smaller: fitted to the screen), changes nothing. In full screen a
// request is for the size after it, and changes nothing when that size is already wanted.
void SetWindowSize(int width, int height);

// Position, pointer and cursor.
void SetWindowPosition(int x, int y);
void Window_Center();
int GetWindowX();
int GetWindowY();
void SetMousePosition(int x, int y);
void HideMouseCursor();
void ShowMouseCursor();
void mouseEntered();
void mouseExited();

// The screens' rectangles, top-down (SDL's display bounds unless replaced; null restores).
using ScreenListQuery = std::vector<SDL_Rect> (*)();
void HostWindow_SetScreenList(ScreenListQuery query);
// The number of screens n and, in a new array of n x 8 doubles the caller frees with delete[], per screen
// the part of the rectangle on it (x1, y1, x2, y2; all 0 when it does not overlap) and the screen's own
// rectangle. `out` is null when n is 0.
int Display_Get_Visible_Rects(int x1, int y1, int x2, int y2, double** out);

// The window's events (focus, enter and leave, size and display changes). Returns whether it was one.
bool HostWindow_HandleEvent(const SDL_Event& event);
// The display the window is on changed: the vertical-blank counter takes its refresh rate.
void windowChangedScreen();
// The refresh rate of the window's display in Hz, 60 when SDL reports none.
double HostWindow_DisplayRefresh();
