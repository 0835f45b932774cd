#include "gameplay/instance_destroy.h"

#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/with_iterator.h"
#include "runner/step/instance_change.h"

namespace {
// Destroy without the Destroy event: Clean Up only, then marked and counted like Command_Destroy.
void DestroyQuietly(CInstance* inst) {
  if ((inst->m_InstFlags & INSTANCE_FLAG_DESTROY_PERFORMED) != 0) return;
  inst->m_InstFlags |= INSTANCE_FLAG_DESTROY_PERFORMED;
  Perform_Event(inst, inst, EVENT_CLEANUP, 0);
  inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
  ++CInstance::ms_markedCount;
  g_ActiveListDirty = true;
}
}  // namespace

void DoInstanceDestroy(CInstance* self, CInstance* other, int target, bool performEvent) {
  // Destroyed instances stay linked until the end of the step, so the iteration is not disturbed.
  for (WithObjIterator it(target, self, other, false); CInstance* inst = *it; it.Next()) {
    if (!inst->IsActive()) continue;
    if (performEvent)
      Command_Destroy(inst);
    else
      DestroyQuietly(inst);
  }
}
