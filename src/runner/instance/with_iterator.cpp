/*
 * Iterates the targets of a with statement as a small state machine. The constructor picks a phase
 * from the target: all active instances, one instance (self, other or an id), or an object's
 * recursive instance list. Settle skips empty or non-matching entries and moves on to the next
 * phase, and both operator* and Next call it first. For an object target, the object's list is
 * followed by instances in the change and activation queues of exactly that object, then, when
 * requested, by deactivated instances of the object or its descendants.
 */
#include "runner/instance/with_iterator.h"

#include "core/code_variable.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"

namespace {

// The first position from `pos` of a queued instance of exactly the object, or -1.
int FindQueued(const List<CInstance*>& queue, int pos, int target) {
  // Null entries are skipped, and matching is by exact object index with no descendant check.
  for (int k = pos; k < queue.count; ++k)
    if (queue.items[k] != nullptr && queue.items[k]->i_objectindex == target) return k;
  return -1;
}

bool IsOfObjectOrDescendant(CInstance* inst, int target) {
  if (inst->i_objectindex == target) return true;
  CObjectTW* object = g_ObjectHash.Find(inst->i_objectindex);
  return object != nullptr && object->IsDecendentOf(target);
}

}  // namespace

WithObjIterator::WithObjIterator(int target, CInstance* self, CInstance* other, bool includeDeactivated)
    : m_target(target), m_includeDeactivated(includeDeactivated) {
  if (target == VARIABLE_TARGET_ALL) {
    m_phase = Phase::All;
    m_inst = Run_Room != nullptr ? Run_Room->m_Active.m_pFirst : nullptr;
  } else if (target == VARIABLE_TARGET_SELF || target == VARIABLE_TARGET_OTHER) {
    m_phase = Phase::Single;
    m_inst = target == VARIABLE_TARGET_SELF ? self : other;
  } else if (target >= VARIABLE_USER_ID_BASE) {
    m_phase = Phase::Single;
    // An unknown id gives null, which Settle turns into Done.
    m_inst = CInstance::ms_ID2Instance.Find(target);
  } else if (CObjectTW* object = g_ObjectHash.Find(target)) {
    m_phase = Phase::Objects;
    m_node = object->m_InstancesRecursive.m_pFirst;
  }
}

void WithObjIterator::Settle() {
  for (;;) {
    switch (m_phase) {
      case Phase::All:
      case Phase::Single:
        if (m_inst == nullptr) m_phase = Phase::Done;
        return;
      case Phase::Objects:
        while (m_node != nullptr && m_node->m_pObj == nullptr) m_node = m_node->m_pNext;
        if (m_node != nullptr) return;
        m_phase = Phase::Changes;
        // Each queue is searched from position 0.
        m_pos = 0;
        break;
      case Phase::Changes:
      case Phase::Activations: {
        const bool changes = m_phase == Phase::Changes;
        const int found = FindQueued(changes ? g_InstanceChangeArray : g_InstanceActivateDeactive, m_pos, m_target);
        if (found >= 0) {
          // The found position is kept, so after Next adds one the next search resumes just past
          // it.
          m_pos = found;
          return;
        }
        m_pos = 0;
        if (changes) {
          m_phase = Phase::Activations;
        } else if (m_includeDeactivated && Run_Room != nullptr) {
          m_phase = Phase::Deactivated;
          // Deactivated instances match by object or descendant, unlike the queued ones.
          m_inst = Run_Room->m_Deactive.m_pFirst;
        } else {
          m_phase = Phase::Done;
        }
        break;
      }
      case Phase::Deactivated:
        while (m_inst != nullptr && !IsOfObjectOrDescendant(m_inst, m_target)) m_inst = m_inst->m_pNext;
        if (m_inst == nullptr) m_phase = Phase::Done;
        return;
      case Phase::Done:
        return;
    }
  }
}

CInstance* WithObjIterator::operator*() {
  Settle();
  switch (m_phase) {
    case Phase::All:
    case Phase::Single:
    case Phase::Deactivated:
      return m_inst;
    case Phase::Objects:
      // Settle leaves the Objects phase in place only with a non-null node.
      return m_node->m_pObj;
    case Phase::Changes:
      return g_InstanceChangeArray.items[m_pos];
    case Phase::Activations:
      return g_InstanceActivateDeactive.items[m_pos];
    case Phase::Done:
      return nullptr;
  }
  return nullptr;
}

void WithObjIterator::Next() {
  Settle();
  switch (m_phase) {
    case Phase::All:
    case Phase::Deactivated:
      // Settle has just run, so in these phases m_inst is not null here.
      m_inst = m_inst->m_pNext;
      break;
    case Phase::Single:
      // A single target is visited only once.
      m_inst = nullptr;
      break;
    case Phase::Objects:
      m_node = m_node->m_pNext;
      break;
    case Phase::Changes:
    case Phase::Activations:
      ++m_pos;
      break;
    case Phase::Done:
      break;
  }
}
