// The collector of script objects. No objects are collected yet, so the write barrier records nothing and the
// value hooks have nothing to mark.
#include "script/garbage_collector.h"

void DeterminePotentialRoot(QJObjectBase* holder, QJObjectBase* value) {
  (void)holder;
  (void)value;
}

void RVALUE_GC(RValue*, uint32_t*, int) {}
void RVALUE_GC_THISONLY(RValue*, uint32_t*, int) {}
void RVALUE_GC_ADDROOT(RValue*, CGCGeneration*) {}
