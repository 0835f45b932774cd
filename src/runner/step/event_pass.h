#pragma once
// What every event pass of the step shares: the creation-counter value it starts with, the rule that passes
// over instances created during it, marked for removal or deactivated, the walk over the instances of the
// objects that have an event, and the event numbers the passes raise.
#include <cstdint>

#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_pool.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"

// Step event numbers.
enum : int { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };

// Other-event numbers raised by the step and the room transitions.
enum : int {
  OTHER_OUTSIDE_ROOM = 0,
  OTHER_BOUNDARY = 1,
  OTHER_GAME_START = 2,
  OTHER_GAME_END = 3,
  OTHER_ROOM_START = 4,
  OTHER_ROOM_END = 5,
  OTHER_ANIMATION_END = 7,
  OTHER_END_OF_PATH = 8,
  OTHER_OUTSIDE_VIEW0 = 40,   // + view number
  OTHER_BOUNDARY_VIEW0 = 50,  // + view number
};

// Takes the creation counter's value for a pass and advances the counter, so that instances created during
// the pass carry a larger value.
inline int64_t BeginEventPass() { return CInstance::ms_CurrentCreateCounter++; }

// Whether a pass that began with `c` passes over the instance.
inline bool PassSkips(const CInstance* inst, int64_t c) {
  return !inst->IsActive() || inst->m_CreateCounter > c;
}

// What an instance's step event touches (CInstance::PrefetchStepLines) and the object header's line, which
// the built-in variables read first for the object's kind, at `distance` bytes from the instance.
inline void PrefetchStepEventLines(const CInstance* inst, size_t distance) {
  inst->PrefetchStepLines(distance);
  InstancePool_PrefetchAhead(&static_cast<const QJObjectBase*>(inst)->m_kind, distance);
}

// Calls fn(instance) for every instance the pass does not skip, of every object listed for the event (type,
// number), object by object in list order; each instance's next node is read before fn runs.
template <typename Fn>
void ForEachInstanceWithEvent(int type, int number, int64_t c, Fn fn) {
  if (type < 0 || type >= OBJECT_LIST_TYPES || number < 0 || number >= OBJECT_LIST_NUMBERS) return;
  // The step lines of the instance made 16 after this one (instances join their object's list in creation
  // order; see InstancePool_PrefetchAhead).
  const size_t poolAhead = InstancePool_LookAheadBytes();
  for (int k = 0; k < obj_numb_event[type][number]; ++k) {
    CObjectTW* object = g_ObjectHash.Find(obj_has_event[type][number].objects[k]);
    if (object == nullptr) continue;
    for (CObjectInstanceNode* node = object->m_Instances.m_pFirst; node != nullptr;) {
      CObjectInstanceNode* next = node->m_pNext;
      if (const CInstance* here = node->m_pObj) PrefetchStepEventLines(here, poolAhead);
      // While fn runs for this instance, the memory fetches the node three on and the hot record of the
      // instance two on (the node two on was asked for one turn earlier), which a list of tens of thousands
      // would otherwise wait for one by one. The nodes are read before fn runs, while the list is as it
      // was. Hints only: nothing read here decides anything.
      if (next != nullptr) {
        if (CObjectInstanceNode* after = next->m_pNext) {
          __builtin_prefetch(after->m_pNext);
          if (CInstance* coming = after->m_pObj) PrefetchStepEventLines(coming, 0);
        }
      }
      CInstance* inst = node->m_pObj;
      if (inst != nullptr && !PassSkips(inst, c)) fn(inst);
      node = next;
    }
  }
}
