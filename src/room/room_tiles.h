#pragma once
// Legacy tiles: rectangles cut from a background image and placed at a position and depth in a room of the
// older model. A room keeps them in one growable array; tile ids come from room_maxtileid and are never
// reused, indices change whenever tiles are deleted or sorted.
#include <cstdint>

class IBuffer;

struct RTile {
  float x = 0.0f;
  float y = 0.0f;
  int32_t index = -1;  // background resource
  int32_t xo = 0;      // source left, top, width and height inside the background image
  int32_t yo = 0;
  int32_t w = 0;
  int32_t h = 0;
  float depth = 0.0f;
  int32_t id = 0;
  float xscale = 1.0f;
  float yscale = 1.0f;
  int32_t blend = 0xFFFFFF;
  float alpha = 1.0f;
  bool visible = true;

  // The record in a saved room block (room_save.cpp).
  void Serialise(IBuffer* buffer) const;
  void DeSerialise(IBuffer* buffer);
};

// A room's tile array: count, capacity (grows by 10 records) and storage (freed when the last tile goes).
struct RoomTiles {
  int32_t count = 0;
  int32_t capacity = 0;
  RTile* items = nullptr;
};
constexpr int32_t ROOM_TILE_GROWTH = 10;
