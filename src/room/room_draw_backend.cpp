#include "room/room_draw_backend.h"

#include "draw/camera.h"
#include "gfx/matrix.h"
#include "gfx/render_setters.h"
#include "room/room_display.h"
#include "resource/sprite.h"

namespace {
RoomDrawBackend Defaults() {
  return RoomDrawBackend{
      [](int, uint32_t, float, int) {},
      [] { return GR_3DMode; },
      [](float) {},
      [] {},
      [](CBackground*, const CBackTW&, const tagQJRECT&) {},
      [](CBackground*, const RTile&) {},
      [](CInstance*, bool) {},
      [](int sprite) { return Sprite_Exists(sprite); },
      [] { return ROOM_NO_PARTICLES; },
      [](float) { return ROOM_PARTICLES_END; },
      [](float) {},
      [](int, int*, int*) { return false; },
      [](int, float, float, float, float) {},
      [](int, int) {},
      [] {},
      [](float) {},
      [](int) {},
      [] {},
      [] {},
      // The frame.
      [](int) { return false; },
      [](int, int) { return -1; },
      [](int) {},
      [](int, int, int) {},
      [](int) { return -1; },
      [](int, int) { return false; },
      [] {},
      [] { return 0; },
      [](int, int, int, int) {},
      [](float x, float y, float w, float h, float angle) { SetViewExtents(x, y, w, h, angle); },
      [](bool on) { GR_3D_Set_Mode(on); },
      [](CCamera*) {},
      [](CCamera*) {},
      [](CCamera* camera) {
        SetViewExtents(camera->GetViewX(), camera->GetViewY(), camera->GetViewWidth(), camera->GetViewHeight(),
                       camera->GetViewAngle());
        camera->ApplyMatrices();
      },
      [](int, const qjMatrix&) {},
      [](int, qjMatrix* m) { *m = QJ_IDENTITY_MATRIX; },
      [](CSprite*, float, float, float, float, float, float, uint32_t, float, bool) {},
      // Layer elements and tiles: no batch yet, so nothing is written.
      [](int, int, int, int) -> void* { return nullptr; },
      [](int) {},
      [] { return 0; },
      [] { return 0.0f; },
      [] {},
      [] {},
      [] { return -1; },
      [] { return false; },
      [](CSprite*, int, float, float, float, float, bool, bool, const tagQJRECT&, uint32_t, float) {},
      [](CSprite*, int, int, int, int, int, float, float, float, float, uint32_t, float) {},
      [](CBackground*, float, float, float, float, float, float, float, float, float, uint32_t, uint32_t, uint32_t,
         uint32_t, float) {},
      [](int) {},
  };
}
}  // namespace

RoomDrawBackend g_RoomDrawBackend = Defaults();

void RoomDrawBackend_Reset() { g_RoomDrawBackend = Defaults(); }
