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
// Sets g_roomExtents to the room area a view area shows: the area widened by just under a pixel on each side
// when it is not turned, else the bounding box of the turned area (angle in degrees), each edge truncated
// toward zero.
void SetViewExtents(float x, float y, float w, float h, float angle);
// The texture of the view surface being drawn into, -1 while a view draws to the application surface or
// the window.
extern int32_t g_CurrViewSurfaceTexture;
