#include "room/room_display.h"

#include <cmath>

#include "gfx/graphics_state.h"

float g_DisplayScaleX = 1.0f;
float g_DisplayScaleY = 1.0f;
float g_DisplayOffsetX = 0.0f;
float g_DisplayOffsetY = 0.0f;
tagQJRECT g_roomExtents = {0, 0, 0, 0};
int32_t g_CurrViewSurfaceTexture = -1;

void SetViewExtents(float x, float y, float w, float h, float angle) {
  if (std::fabs(angle) < 0.001f) {
    g_roomExtents = {static_cast<int32_t>(x - 0.999f), static_cast<int32_t>(y - 0.999f),
                     static_cast<int32_t>(x + 0.999f + w), static_cast<int32_t>(y + 0.999f + h)};
  } else {
    const float radians = angle * 0.017453292f;
    const float s = std::fabs(std::sin(radians)), c = std::fabs(std::cos(radians));
    const float boxW = s * h + c * w, boxH = c * h + s * w;
    g_roomExtents = {static_cast<int32_t>((w - boxW) * 0.5f + x), static_cast<int32_t>((h - boxH) * 0.5f + y),
                     static_cast<int32_t>((w + boxW) * 0.5f + x), static_cast<int32_t>((h + boxH) * 0.5f + y)};
  }
  DirtyRoomExtents();
}
