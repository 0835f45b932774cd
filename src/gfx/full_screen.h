#pragma once
// Full-screen mode of the game window and the rectangle the game image fills.

// Leaves full screen before an error window is shown.
void ExitFullScreen();

// The rectangle of the window, in drawable pixels, in which the application surface was last shown (set when
// it is drawn to the window), and the window client offset; all 0 until then.
extern int g_Display_x1, g_Display_y1, g_Display_x2, g_Display_y2;
extern int g_WindowClientX, g_WindowClientY;

// The rectangle of the window, in drawable pixels, in which the application surface is shown: left, top,
// right, bottom. With keep-aspect and the application surface both on, the largest rectangle of the surface's
// aspect centred in the drawable area (offsets truncated to whole pixels), as the surface's blit fits it;
// otherwise the whole drawable area (0, 0, g_DeviceWidth, g_DeviceHeight). Its left and top are the letterbox
// offsets of the window conversions.
void Get_FullScreenOffset(int& x0, int& y0, int& x1, int& y1);
