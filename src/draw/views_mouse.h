#pragma once
// The mouse position of a device in window and room coordinates, converted through the window views.
#include <cstdint>

// Device 0's raw position in window pixels.
int32_t GR_Window_Mouse_Get_X();
int32_t GR_Window_Mouse_Get_Y();
// Device 0's position converted through window view `view`; the raw position when that view converts nothing
// (out of range, undefined, empty port or client area).
int32_t GR_Window_View_Mouse_Get_X(int view);
int32_t GR_Window_View_Mouse_Get_Y(int view);
// Device 0..9: the mouse position in room coordinates through the answering view; the raw position when no room
// is running; 0 for other devices.
int32_t GR_Window_Views_Mouse_Get_X(int device);
int32_t GR_Window_Views_Mouse_Get_Y(int device);
// Warps the pointer to a window position (through the host).
void GR_Window_Mouse_Set(int x, int y);
