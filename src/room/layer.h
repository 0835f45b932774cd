#pragma once
// CLayer: one layer of a room.
#include <cstdint>

class CLayer {
 public:
  int32_t m_id = 0;
  int32_t m_depth = 0;
  bool m_dynamic = false;  // made by the runner at run time, not loaded with the room
  int32_t m_instanceCount = 0;  // instances held by the layer's elements
};
