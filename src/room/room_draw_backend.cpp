#include "room/room_draw_backend.h"

#include "resource/sprite.h"

namespace {
RoomDrawBackend Defaults() {
  return RoomDrawBackend{
      [](int, uint32_t, float, int) {},
      [] { return false; },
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
      [](const tagQJRECT&, CLayer*, CLayerElementBase*) {},
      [] {},
  };
}
}  // namespace

RoomDrawBackend g_RoomDrawBackend = Defaults();

void RoomDrawBackend_Reset() { g_RoomDrawBackend = Defaults(); }
