// Drawing the shown virtual keys over the game, once per frame after the step.
#include <cmath>

#include "gfx/graphics_perf.h"
#include "gfx/vertex_batch.h"
#include "input/input_lifecycle.h"
#include "input/virtual_keys.h"
#include "room/gui_layer.h"
#include "room/room_draw_backend.h"

namespace {
constexpr int kVerticesPerKey = 6;
constexpr float kDepth = 0.5f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

void IO_Render() {
  int shown = 0;
  for (int k = 0; k < g_NumSoftwareKeys; ++k) {
    if ((g_pVirtualKeys[k].flags & VIRTUAL_KEY_SHOWN) != 0) ++shown;
  }
  if (shown == 0) return;
  // Each key is drawn where a touch finds it: through the inverse of the window-to-GUI transform the touch
  // test converts with (the GUI layer's, which the frame's GUI drawing keeps current), so the two agree at
  // any window size, letterboxing or GUI settings.
  const float(&m)[4][4] = g_ScreenToGUITransform;
  const float sx = m[0][0], sy = m[1][1];
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0f || sy == 0.0f) return;
  auto px = [&](int gx) { return (static_cast<float>(gx) - m[3][0]) / sx; };
  auto py = [&](int gy) { return (static_cast<float>(gy) - m[3][1]) / sy; };

  GraphicsPerf::BeginDebugDraw();
  auto* v = static_cast<SVertex*>(
      g_RoomDrawBackend.allocVerts(PRIMITIVE_TRIANGLE_LIST, -1, sizeof(SVertex), shown * kVerticesPerKey));
  if (v != nullptr) {
    for (int k = 0; k < g_NumSoftwareKeys; ++k) {
      const SVirtualKeyDef& key = g_pVirtualKeys[k];
      if ((key.flags & VIRTUAL_KEY_SHOWN) == 0) continue;
      const float left = px(key.x);
      const float top = py(key.y);
      const float right = px(key.right);
      const float bottom = py(key.bottom);
      const float corners[kVerticesPerKey][2] = {{left, top},     {right, top},   {right, bottom},
                                                 {right, bottom}, {left, bottom}, {left, top}};
      for (const auto& c : corners) *v++ = SVertex{c[0], c[1], kDepth, kWhite, 0.0f, 0.0f};
    }
  }
  GraphicsPerf::EndDebugDraw();
}
