#pragma once
// The window views: up to eight rectangles of the window (ports) each showing a rectangle of the room, as the
// room drawing defines them every frame.
#include <cstdint>

struct CWindowView {
  bool defined = false;
  float portX = 0.0f, portY = 0.0f, portW = 0.0f, portH = 0.0f;
  float viewX = 0.0f, viewY = 0.0f, viewW = 0.0f, viewH = 0.0f;
  float angle = 0.0f;
  int32_t surface = -1;
  int32_t camera = -1;
};
constexpr int WINDOW_VIEW_COUNT = 8;
extern CWindowView g_WindowViews[WINDOW_VIEW_COUNT];

// Defines window view `index` (0-7; others do nothing).
void GR_Window_View_Define(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surface, int camera);
// Undefines window view `index` (0-7; others do nothing).
void GR_Window_View_UnDefine(int index);
