#pragma once
// Full-screen mode of the game window and the rectangle the game image fills.

// Leaves full screen before an error window is shown.
void ExitFullScreen();

// The rectangle of the window, in drawable pixels, in which the application surface is shown: left, top,
// right, bottom. The whole drawable area (0, 0, g_DeviceWidth, g_DeviceHeight) until letterboxing exists.
void Get_FullScreenOffset(int& x0, int& y0, int& x1, int& y1);
