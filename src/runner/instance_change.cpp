#include "runner/instance_change.h"

cARRAY_STRUCTURE<CInstance*> g_InstanceChangeArray;
cARRAY_STRUCTURE<CInstance*> g_InstanceActivateDeactive;

void InstanceQueue_Add(cARRAY_STRUCTURE<CInstance*>& queue, CInstance* inst) {
  int n = queue.length;
  queue.setLength(n + 1);
  queue.items[n] = inst;
}

void InstanceQueues_Clear() {
  g_InstanceChangeArray.setLength(0);
  g_InstanceActivateDeactive.setLength(0);
}

bool g_ActiveListDirty = false;
bool g_DeactiveListDirty = false;
