// Collector hooks of the container kinds. The container classes hold no values yet (their storage arrives
// with the containers themselves), so there is nothing for a hook to visit.
#include "data/ds_containers.h"

#define MX_DS_GC_HOOK_BODIES(T)                        \
  void T::Add4GC(CGCGeneration*) {}                    \
  void T::Mark4GC(uint32_t*, int) {}                   \
  void T::MarkOnlyChildren4GC(uint32_t*, int) {}

MX_DS_GC_HOOK_BODIES(CDS_Map)
MX_DS_GC_HOOK_BODIES(CDS_List)
MX_DS_GC_HOOK_BODIES(CDS_Stack)
MX_DS_GC_HOOK_BODIES(CDS_Queue)
MX_DS_GC_HOOK_BODIES(CDS_Grid)
MX_DS_GC_HOOK_BODIES(CDS_Priority)
