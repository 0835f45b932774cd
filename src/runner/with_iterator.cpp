/*
 * Collects the target's instances into a list when the iterator is constructed; operator* and Next
 * then walk that list by position.
 */
#include "runner/with_iterator.h"

#include "core/code_variable.h"
#include "room/room.h"
#include "runner/instance.h"
#include "runner/object_type.h"

WithObjIterator::WithObjIterator(int target, CInstance* self, CInstance* other, bool /*flag*/) {
  if (target == VARIABLE_TARGET_SELF) {
    Push(self);
  } else if (target == VARIABLE_TARGET_OTHER) {
    Push(other);
  } else if (target == VARIABLE_TARGET_ALL) {
    if (Run_Room != nullptr)
      for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) Push(i);
  } else if (target >= VARIABLE_USER_ID_BASE) {
    // Instance ids at or above VARIABLE_USER_ID_BASE are looked up in the id map, and an id that
    // is not found adds nothing, because Push drops null.
    Push(CInstance::ms_ID2Instance.Find(target));
  } else if (target >= 0) {
    // Every object index is checked, and the instances of each object for which
    // IsDescendantOf(target) holds are added in object-index order.
    for (int index = 0; index < g_ObjectNumber; ++index) {
      CObjectTW* object = g_ObjectHash.Find(index);
      if (object == nullptr || !object->IsDescendantOf(target)) continue;
      for (CObjectInstanceNode* n = object->m_pInstancesFirst; n != nullptr; n = n->m_pNext) Push(n->m_pObj);
    }
  }
}

// The list length is set to 0 when the iterator is destroyed.
WithObjIterator::~WithObjIterator() { m_list.setLength(0); }

void WithObjIterator::Push(CInstance* inst) {
  if (inst == nullptr) return;
  int n = m_list.length;
  m_list.setLength(n + 1);
  m_list.items[n] = inst;
}
