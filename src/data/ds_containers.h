#pragma once
// The six ds container kinds as the collector sees them: each applies RVALUE_GC_ADDROOT, RVALUE_GC and
// RVALUE_GC_THISONLY to every value it holds (a map: every key and every value).
#include <cstdint>

#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_queue.h"
#include "data/ds_stack.h"

class CGCGeneration;

// Grids and priority queues hold no values yet: their storage arrives with the containers themselves.
class CDS_Grid {
 public:
  void Add4GC(CGCGeneration* gen);
  void Mark4GC(uint32_t* bitmap, int size);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);
};

class CDS_Priority {
 public:
  void Add4GC(CGCGeneration* gen);
  void Mark4GC(uint32_t* bitmap, int size);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);
};
