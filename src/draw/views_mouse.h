#pragma once
// The mouse position of a device in room coordinates, converted through the views.
#include <cstdint>

// Device 0..9: the mouse position in room coordinates; 0 for other devices. There is no window yet, so the
// mouse has not moved and both are 0.
int32_t GR_Window_Views_Mouse_Get_X(int device);
int32_t GR_Window_Views_Mouse_Get_Y(int device);
