#pragma once
// CLayer: one layer of a room, and the room's list of layers.
#include <cstdint>

class CLayer {
 public:
  int32_t m_id = 0;
  int32_t m_depth = 0;
  bool m_dynamic = false;  // made by the runner at run time, not loaded with the room
  int32_t m_instanceCount = 0;  // instances held by the layer's elements
  CLayer* m_pNext = nullptr;
  CLayer* m_pPrev = nullptr;
};

// A room's layers in depth order (first, last, count) and how the list disposes of removed entries.
struct CLayerList {
  CLayer* m_pFirst = nullptr;
  CLayer* m_pLast = nullptr;
  int32_t m_Count = 0;
  int32_t m_DeleteType = 1;
};
