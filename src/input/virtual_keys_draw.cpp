// Drawing the shown virtual keys over the game, once per frame after the step.
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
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
  // The GUI size, or the window's while the game has fixed none.
  const float guiW = static_cast<float>(g_GUI_Width > 0 ? g_GUI_Width : g_DeviceWidth);
  const float guiH = static_cast<float>(g_GUI_Height > 0 ? g_GUI_Height : g_DeviceHeight);
  int ox = 0;
  int oy = 0;
  int x1 = 0;
  int y1 = 0;
  Get_FullScreenOffset(ox, oy, x1, y1);
  const float areaW = static_cast<float>(g_DeviceWidth - 2 * ox);
  const float areaH = static_cast<float>(g_DeviceHeight - 2 * oy);
  auto px = [&](int gx) { return static_cast<float>(gx) / guiW * areaW + static_cast<float>(ox); };
  auto py = [&](int gy) { return static_cast<float>(gy) / guiH * areaH + static_cast<float>(oy); };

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
