#pragma once
// The six ds container kinds as the collector sees them: each applies RVALUE_GC_ADDROOT, RVALUE_GC and
// RVALUE_GC_THISONLY to every value it holds (a map: every key and every value).
#include <cstdint>

class CGCGeneration;

#define MX_DS_GC_HOOKS                                   \
  void Add4GC(CGCGeneration* gen);                       \
  void Mark4GC(uint32_t* bitmap, int size);              \
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);

class CDS_Map { public: MX_DS_GC_HOOKS };
class CDS_List { public: MX_DS_GC_HOOKS };
class CDS_Stack { public: MX_DS_GC_HOOKS };
class CDS_Queue { public: MX_DS_GC_HOOKS };
class CDS_Grid { public: MX_DS_GC_HOOKS };
class CDS_Priority { public: MX_DS_GC_HOOKS };

#undef MX_DS_GC_HOOKS
