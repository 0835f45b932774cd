#pragma once
// The mouse position of a device in room coordinates, converted through the views.
#include <cstdint>

// Device 0..9: the mouse position in room coordinates; 0 for other devices. Without views it is the
// device's latched position in window pixels (input/mouse_position.h).
int32_t GR_Window_Views_Mouse_Get_X(int device);
int32_t GR_Window_Views_Mouse_Get_Y(int device);
