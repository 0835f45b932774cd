#include "gfx/full_screen.h"

#include "core/float_to_int.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"

// The window is never in an exclusive full-screen mode here, so there is nothing to leave.
void ExitFullScreen() {}

int g_Display_x1 = 0, g_Display_y1 = 0, g_Display_x2 = 0, g_Display_y2 = 0;
int g_WindowClientX = 0, g_WindowClientY = 0;

void Get_FullScreenOffset(int& x0, int& y0, int& x1, int& y1) {
  const int d = g_DeviceWidth, e = g_DeviceHeight;
  x0 = 0;
  y0 = 0;
  x1 = d;
  y1 = e;
  if (!g_KeepAspectRatio || !g_bUsingAppSurface || g_ApplicationWidth <= 0 || g_ApplicationHeight <= 0) return;
  const float aspect = static_cast<float>(g_ApplicationWidth) / static_cast<float>(g_ApplicationHeight);
  const float fd = static_cast<float>(d), fe = static_cast<float>(e);
  if (fd / aspect >= fe) {
    // Wider than the surface: bars left and right.
    x0 = DoubleToInt32((fd - aspect * fe) / 2.0f);
    x1 = x0 + DoubleToInt32(aspect * fe);
  } else {
    // Taller than the surface: bars above and below.
    y0 = DoubleToInt32((fe - fd * static_cast<float>(g_ApplicationHeight) / static_cast<float>(g_ApplicationWidth)) /
                       2.0f);
    y1 = y0 + DoubleToInt32(fd / aspect);
  }
}
