#include "draw/views_mouse.h"

int32_t GR_Window_Views_Mouse_Get_X(int) { return 0; }
int32_t GR_Window_Views_Mouse_Get_Y(int) { return 0; }
