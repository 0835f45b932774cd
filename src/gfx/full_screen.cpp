#include "gfx/full_screen.h"

#include "gfx/display_state.h"

// The window is never in an exclusive full-screen mode here, so there is nothing to leave.
void ExitFullScreen() {}

void Get_FullScreenOffset(int& x0, int& y0, int& x1, int& y1) {
  x0 = 0;
  y0 = 0;
  x1 = g_DeviceWidth;
  y1 = g_DeviceHeight;
}
