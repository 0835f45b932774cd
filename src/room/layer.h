#pragma once
// CLayer: one layer of a room: its id, depth, offsets and their speeds, visibility, name, scripts, shader and
// its elements in drawing order. Layers live in a room's layer list or in the layer manager's pool.
#include <cstdint>

#include "room/layer_elements.h"
#include "room/linked_list.h"

class CLayer {
 public:
  int32_t m_id = -1;
  int32_t m_depth = 0;  // larger depths are further back
  float m_xoffset = 0.0f;
  float m_yoffset = 0.0f;
  float m_hspeed = 0.0f;  // added to the offsets every step
  float m_vspeed = 0.0f;
  bool m_visible = true;
  bool m_deleting = false;        // set while RemoveLayer empties the layer
  bool m_dynamic = false;         // made at run time for a depth
  const char* m_pName = nullptr;  // inside the data image (never freed) or an own copy
  bool m_nameOwned = false;       // the name is an own copy, freed with the layer
  int32_t m_beginScript = -1;
  int32_t m_endScript = -1;
  int32_t m_shaderID = -1;
  LinkedList<CLayerElementBase> m_elements{eDeleteType_Delete};
  CLayer* m_pNext = nullptr;
  CLayer* m_pPrev = nullptr;

  void ClearNestedList() { m_elements.Clear(); }
};
