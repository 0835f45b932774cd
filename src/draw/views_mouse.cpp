/*
 * Reads the per-device mouse positions and converts them to room coordinates through the window
 * views. Device 0 alone serves the raw and single-view getters; any device from 0 below
 * IO_MOUSE_DEVICES serves the all-views conversion. Each conversion starts from the raw position,
 * so a failed one returns it unchanged.
 */
#include "draw/views_mouse.h"

#include "draw/window_host.h"
#include "draw/window_views.h"
#include "input/mouse_position.h"
#include "room/room.h"

namespace {
bool IsDevice(int device) { return device >= 0 && device < IO_MOUSE_DEVICES; }

// Device 0 through view `view`; the raw position when the view converts nothing.
void ThroughView(int view, int& x, int& y) {
  x = g_MousePosX[0];
  y = g_MousePosY[0];
  // The conversion writes nothing when the view converts nothing, so the preset raw values stay.
  GR_Window_View_Convert(view, g_MousePosX[0], g_MousePosY[0], x, y);
}

void ThroughViews(int device, int& x, int& y) {
  x = g_MousePosX[device];
  y = g_MousePosY[device];
  // Without a room the raw position is returned as stored, with no letterbox offset subtracted.
  if (Run_Room != nullptr) GR_Window_Views_Convert(g_MousePosX[device], g_MousePosY[device], x, y);
}
}  // namespace

int32_t GR_Window_Mouse_Get_X() { return g_MousePosX[0]; }
int32_t GR_Window_Mouse_Get_Y() { return g_MousePosY[0]; }

int32_t GR_Window_View_Mouse_Get_X(int view) {
  int x = 0, y = 0;
  ThroughView(view, x, y);
  return x;
}
int32_t GR_Window_View_Mouse_Get_Y(int view) {
  int x = 0, y = 0;
  ThroughView(view, x, y);
  return y;
}

int32_t GR_Window_Views_Mouse_Get_X(int device) {
  // An out-of-range device answers 0 without indexing the position arrays.
  if (!IsDevice(device)) return 0;
  int x = 0, y = 0;
  ThroughViews(device, x, y);
  return x;
}
int32_t GR_Window_Views_Mouse_Get_Y(int device) {
  if (!IsDevice(device)) return 0;
  int x = 0, y = 0;
  ThroughViews(device, x, y);
  return y;
}

void GR_Window_Mouse_Set(int x, int y) { g_WindowHost.setMousePosition(x, y); }
