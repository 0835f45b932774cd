#include "room/room_display.h"

float g_DisplayScaleX = 1.0f;
float g_DisplayScaleY = 1.0f;
float g_DisplayOffsetX = 0.0f;
float g_DisplayOffsetY = 0.0f;
tagQJRECT g_roomExtents = {0, 0, 0, 0};
int32_t g_CurrViewSurfaceTexture = -1;
