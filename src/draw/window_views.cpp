#include "draw/window_views.h"

CWindowView g_WindowViews[WINDOW_VIEW_COUNT];

void GR_Window_View_Define(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surface, int camera) {
  if (index < 0 || index >= WINDOW_VIEW_COUNT) return;
  g_WindowViews[index] = {true, portX, portY, portW, portH, viewX, viewY, viewW, viewH, angle, surface, camera};
}

void GR_Window_View_UnDefine(int index) {
  if (index >= 0 && index < WINDOW_VIEW_COUNT) g_WindowViews[index] = CWindowView{};
}
