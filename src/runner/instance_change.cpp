/*
 * Storage for the object-change and activation queues, and the flags saying the room's instance
 * lists need rebuilding.
 */
#include "runner/instance_change.h"

List<CInstance*> g_InstanceChangeArray;
List<CInstance*> g_InstanceActivateDeactive;

void InstanceQueue_Add(List<CInstance*>& queue, CInstance* inst) { queue.Add(inst); }

void InstanceQueues_Clear() {
  g_InstanceChangeArray.Clear();
  g_InstanceActivateDeactive.Clear();
}

bool g_ActiveListDirty = false;
bool g_DeactiveListDirty = false;
