#include "gameplay/instance_destroy.h"

#include "runner/event_perform.h"
#include "runner/instance.h"
#include "runner/instance_change.h"

void DoInstanceDestroy(CInstance*, CInstance* other, int id, bool performEvent) {
  CInstance* inst = CInstance::ms_ID2Instance.Find(id);
  if (inst == nullptr || (inst->m_InstFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) != 0)
    return;
  if ((inst->m_InstFlags & INSTANCE_FLAG_DESTROY_PERFORMED) != 0) return;
  inst->m_InstFlags |= INSTANCE_FLAG_DESTROY_PERFORMED;
  if (performEvent) Perform_Event(inst, other, EVENT_DESTROY, 0);
  Perform_Event(inst, other, EVENT_CLEANUP, 0);
  inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
  g_ActiveListDirty = true;
}
