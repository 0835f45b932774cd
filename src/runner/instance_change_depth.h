#pragma once
// Instances whose depth changed during a pass; the room moves them in its draw order after the pass.
#include <cstdint>

class CInstance;

struct CInstanceDepthQueue {
  int32_t count = 0;
  int32_t capacity = 0;
  CInstance** items = nullptr;

  bool Contains(CInstance const* inst) const;
  // Appends the instance unless it is queued already; the block doubles when full.
  void Add(CInstance* inst);
  // Empties the queue and frees its block.
  void Clear();
};

extern CInstanceDepthQueue g_InstanceChangeDepth;
