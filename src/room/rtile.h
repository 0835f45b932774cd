#pragma once
// RTile: one legacy tile in memory.
#include <cstdint>

struct RTile {
  float x;
  float y;
  int32_t index;  // background
  int32_t xo;     // source left, top, width, height
  int32_t yo;
  int32_t w;
  int32_t h;
  float depth;
  int32_t id;
  float xscale;
  float yscale;
  int32_t blend;
  float alpha;
  bool visible;
};
