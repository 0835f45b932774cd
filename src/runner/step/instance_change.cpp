#include "runner/step/instance_change.h"

#include "runner/instance/instance.h"

List<CInstance*> g_InstanceChangeArray;
List<CInstance*> g_InstanceActivateDeactive;

void InstanceQueue_Add(List<CInstance*>& queue, CInstance* inst) { queue.Add(inst); }

bool g_ActiveListDirty = true;  // nothing is cached before the first room
bool g_DeactiveListDirty = true;

void InstanceQueues_Clear() {
  g_InstanceChangeArray.Clear();
  g_InstanceActivateDeactive.Clear();
  // Whoever drops the queues drops the instances they name: the cached active and deactivated lists may
  // name them too.
  g_ActiveListDirty = g_DeactiveListDirty = true;
}

void Instance_QueueActivation(CInstance* inst, bool deactivate) {
  InstanceQueue_Add(g_InstanceActivateDeactive, inst);
  inst->SetDeactivated(deactivate);
}
