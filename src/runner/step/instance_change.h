#pragma once
// Instances with changes queued during a pass and applied after it (runner/step/update_active_lists.h).
#include "core/pointer_array.h"

class CInstance;

// Instances whose object changes (depth changes have their own list).
extern List<CInstance*> g_InstanceChangeArray;
// Instances being activated or deactivated.
extern List<CInstance*> g_InstanceActivateDeactive;

// Appends an instance to a list unless it is there already.
void InstanceQueue_Add(List<CInstance*>& queue, CInstance* inst);
// Empties both lists.
void InstanceQueues_Clear();

// Every activation change: the instance joins the activation queue, then its deactivated flag is set or
// cleared at once. Moving it between the room's lists waits for UpdateActiveLists.
void Instance_QueueActivation(CInstance* inst, bool deactivate);

// The room's active and deactivated lists need rebuilding (an instance was activated or deactivated).
extern bool g_ActiveListDirty;
extern bool g_DeactiveListDirty;
