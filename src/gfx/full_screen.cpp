#include "gfx/full_screen.h"

#include "gfx/display_state.h"

// The window is never in an exclusive full-screen mode here, so there is nothing to leave.
void ExitFullScreen() {}

int g_Display_x1 = 0, g_Display_y1 = 0, g_Display_x2 = 0, g_Display_y2 = 0;
int g_WindowClientX = 0, g_WindowClientY = 0;

void Get_FullScreenOffset(int& x0, int& y0, int& x1, int& y1) {
  if (g_Display_x2 > g_Display_x1 && g_Display_y2 > g_Display_y1) {
    x0 = g_Display_x1;
    y0 = g_Display_y1;
    x1 = g_Display_x2;
    y1 = g_Display_y2;
    return;
  }
  x0 = 0;
  y0 = 0;
  x1 = g_DeviceWidth;
  y1 = g_DeviceHeight;
}
