#pragma once
// The display globals of room drawing: the port-to-application scale, the display offset, and the rectangle
// of the room being drawn.
#include <cstdint>

extern float g_DisplayScaleX;
extern float g_DisplayScaleY;
extern float g_DisplayOffsetX;
extern float g_DisplayOffsetY;

// A rectangle of whole pixels: left, top, right, bottom.
struct tagQJRECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
// The rectangle being drawn; every change is followed by DirtyRoomExtents.
extern tagQJRECT g_roomExtents;
// The texture of the view surface being drawn into, -1 while a view draws to the application surface or
// the window.
extern int32_t g_CurrViewSurfaceTexture;
