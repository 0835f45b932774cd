#include "draw/views_mouse.h"

#include "input/mouse_position.h"

namespace {
bool IsDevice(int device) { return device >= 0 && device < IO_MOUSE_DEVICES; }
}  // namespace

int32_t GR_Window_Views_Mouse_Get_X(int device) { return IsDevice(device) ? g_MousePosX[device] : 0; }
int32_t GR_Window_Views_Mouse_Get_Y(int device) { return IsDevice(device) ? g_MousePosY[device] : 0; }
