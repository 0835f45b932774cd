#pragma once
// The layout of the dynamic vertex batch as drawing code writes into it: primitive kinds and the vertex with
// position, colour and texture coordinates.
#include <cstdint>

constexpr int PRIMITIVE_TRIANGLE_LIST = 4;
constexpr int PRIMITIVE_TRIANGLE_STRIP = 5;

// Position, a 32-bit ABGR colour and texture coordinates: 24 bytes.
struct SVertex {
  float x;
  float y;
  float z;
  uint32_t colour;
  float u;
  float v;
};
static_assert(sizeof(SVertex) == 24);
