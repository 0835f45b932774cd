#pragma once
// The window views: up to 32 rectangles of the window (ports) each showing a rectangle of the room, as the
// room drawing defines them every frame (it only ever defines 0-7, one per room view), and the conversions
// between window, port and room coordinates through them.
#include <cstdint>

struct CWindowView {
  bool defined = false;
  float portX = 0.0f, portY = 0.0f, portW = 0.0f, portH = 0.0f;
  float viewX = 0.0f, viewY = 0.0f, viewW = 0.0f, viewH = 0.0f;
  float angle = 0.0f;
  int32_t surface = -1;
  int32_t camera = -1;
};
constexpr int WINDOW_VIEW_COUNT = 32;
extern CWindowView g_WindowViews[WINDOW_VIEW_COUNT];
// The number of defined entries.
extern int g_WindowViewsCount;

// Undefines every entry (start-up).
void GR_Window_Views_Clear();
// Defines window view `index` (0-31; others do nothing).
void GR_Window_View_Define(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surface, int camera);
// Undefines window view `index` (0-31; others do nothing).
void GR_Window_View_UnDefine(int index);

// The letterbox offsets of the application surface in the drawable area (whole pixels; 0 unless both keep-aspect
// and the application surface are on).
void GR_Window_Letterbox(int& ox, int& oy);

// Window point to room point through view `index`. Nothing is written when the view is out of range,
// undefined, has an empty port, or the client area left beside the letterbox (or the display scale) is empty.
// Returns whether the outputs were written.
bool GR_Window_View_Convert(int index, int wx, int wy, int& rx, int& ry);
// Room point to port pixels through view `index`: the rounded input when the view is out of range, undefined
// or shows an empty room rectangle; a view whose camera id names no camera keeps the rounded input too.
void GR_Window_View_Convert_World(int index, float x, float y, int& px, int& py);
// The view that answers a window point (the highest eligible index whose area holds it), -1 none.
int GR_Window_Views_Get_ID(int wx, int wy);
// Window point to room point through the view that answers it (see the source for the fallbacks).
void GR_Window_Views_Convert(int wx, int wy, int& rx, int& ry);
