#pragma once
// Instances with changes queued during a pass and applied after it.
#include "core/pointer_array.h"

class CInstance;

// Instances whose object changes (depth changes have their own queue).
extern cARRAY_STRUCTURE<CInstance*> g_InstanceChangeArray;
// Instances being activated or deactivated.
extern cARRAY_STRUCTURE<CInstance*> g_InstanceActivateDeactive;

// Appends an instance to a queue.
void InstanceQueue_Add(cARRAY_STRUCTURE<CInstance*>& queue, CInstance* inst);
// Empties both queues.
void InstanceQueues_Clear();

// The room's active and deactivated lists need rebuilding (an instance was activated or deactivated).
extern bool g_ActiveListDirty;
extern bool g_DeactiveListDirty;
