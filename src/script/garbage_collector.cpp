// The collector of script objects. No objects are collected yet, so the write barrier records nothing.
#include "script/garbage_collector.h"

void DeterminePotentialRoot(QJObjectBase* holder, QJObjectBase* value) {
  (void)holder;
  (void)value;
}
