#include "room/room_display.h"

#include <cmath>

#include "code/math_constants.h"
#include "core/float_to_int.h"
#include "gfx/graphics_state.h"

float g_DisplayScaleX = 1.0f;
float g_DisplayScaleY = 1.0f;
float g_DisplayOffsetX = 0.0f;
float g_DisplayOffsetY = 0.0f;
tagQJRECT g_roomExtents = {0, 0, 0, 0};
int32_t g_CurrViewSurfaceTexture = -1;

// The view area comes from script-set view fields: an edge out of range or not a number truncates to the
// indefinite integer rather than through an undefined cast.
void SetViewExtents(float x, float y, float w, float h, float angle) {
  if (std::fabs(angle) < 0.001f) {
    g_roomExtents = {DoubleToInt32(x - 0.999f), DoubleToInt32(y - 0.999f), DoubleToInt32(x + 0.999f + w),
                     DoubleToInt32(y + 0.999f + h)};
  } else {
    const float radians = angle * kDegToRadF;
    const float s = std::fabs(std::sin(radians)), c = std::fabs(std::cos(radians));
    const float boxW = s * h + c * w, boxH = c * h + s * w;
    g_roomExtents = {DoubleToInt32((w - boxW) * 0.5f + x), DoubleToInt32((h - boxH) * 0.5f + y),
                     DoubleToInt32((w + boxW) * 0.5f + x), DoubleToInt32((h + boxH) * 0.5f + y)};
  }
  DirtyRoomExtents();
}
