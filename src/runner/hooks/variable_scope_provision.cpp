// The runner's answers to the variable system's scope resolver, which the with-blocks share: targets reach
// instances through the running room's active list, each object's instance lists, the object-change and
// activation queues and the id map.
#include "runner/hooks/variable_scope_provision.h"

#include "core/code_variable.h"
#include "core/variable_scope_resolver.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/instance/with_iterator.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"

namespace {

// Skips inactive entries at the head of the room's active list; null when no room runs or none is
// active.
CInstance* FirstActiveRoomInstance() {
  if (Run_Room == nullptr) return nullptr;
  for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
    if (i->IsActive()) return i;
  return nullptr;
}

// The instance with an id unless it is missing or marked for removal (a deactivated one is found).
CInstance* InstanceById(int id) {
  CInstance* inst = CInstance::ms_ID2Instance.Find(id);
  return inst != nullptr && !inst->IsMarked() ? inst : nullptr;
}

// Whether the instance's object, or an ancestor of it when withAncestors, has the index.
bool InstanceIsOf(CInstance* inst, int index, bool withAncestors) {
  // Without an object record only the bare index is compared, so ancestry never counts.
  if (inst->m_pObject == nullptr) return inst->i_objectindex == index;
  return inst->m_pObject->m_ID == index || (withAncestors && inst->m_pObject->IsDecendentOf(index));
}

// Only the object's direct instance list is searched here; ancestry is left to the queued
// searches.
CInstance* FirstActiveOfObject(int index) {
  CObjectTW* object = g_ObjectHash.Find(index);
  if (object == nullptr) return nullptr;
  for (CObjectInstanceNode* n = object->m_Instances.m_pFirst; n != nullptr; n = n->m_pNext)
    if (n->m_pObj != nullptr && n->m_pObj->IsActive()) return n->m_pObj;
  return nullptr;
}

// Searches a pending queue in its stored order, matching by object index and, when asked, by
// ancestry.
CInstance* FirstActiveQueued(const List<CInstance*>& queue, int index, bool withAncestors) {
  for (int k = 0; k < queue.count; ++k) {
    CInstance* inst = queue.items[k];
    if (inst != nullptr && inst->IsActive() && InstanceIsOf(inst, index, withAncestors)) return inst;
  }
  return nullptr;
}

// Only "all" and user ids are answered; any other target gives null.
QJObjectBase* First(int target) {
  if (target == VARIABLE_TARGET_ALL) return FirstActiveRoomInstance();
  if (target >= VARIABLE_USER_ID_BASE) return InstanceById(target);
  return nullptr;
}

// Search order: the object's own active instances, then those waiting for an object change, then
// those in the activation queue; the first active match wins.
QJObjectBase* FirstOfObject(int target, bool withAncestors) {
  CInstance* inst = FirstActiveOfObject(target);
  if (inst == nullptr) inst = FirstActiveQueued(g_InstanceChangeArray, target, withAncestors);
  if (inst == nullptr) inst = FirstActiveQueued(g_InstanceActivateDeactive, target, withAncestors);
  return inst;
}

// Returns how many instances were visited, counting the one whose visit returned true and stopped
// the walk. For "all" with five active instances and a visit that stops on the third, it returns
// 3.
int Each(int target, bool withAncestors, bool activationQueue, VariableVisitInstance visit, void* context) {
  int reached = 0;
  if (target == VARIABLE_TARGET_ALL) {
    if (Run_Room == nullptr) return 0;
    for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) {
      if (!i->IsActive()) continue;
      ++reached;
      if (visit(i, context)) break;
    }
    return reached;
  }
  if (target >= VARIABLE_USER_ID_BASE) {
    CInstance* inst = InstanceById(target);
    if (inst == nullptr) return 0;
    // An id target counts as one visit whatever the visit returns.
    visit(inst, context);
    return 1;
  }
  if (CObjectTW* object = g_ObjectHash.Find(target)) {
    for (CObjectInstanceNode* n = object->m_Instances.m_pFirst; n != nullptr; n = n->m_pNext) {
      if (n->m_pObj == nullptr || !n->m_pObj->IsActive()) continue;
      ++reached;
      if (visit(n->m_pObj, context)) return reached;
    }
  }
  auto visitQueue = [&](const List<CInstance*>& queue) {
    for (int k = 0; k < queue.count; ++k) {
      CInstance* inst = queue.items[k];
      if (inst == nullptr || !inst->IsActive() || !InstanceIsOf(inst, target, withAncestors)) continue;
      ++reached;
      if (visit(inst, context)) return true;
    }
    return false;
  };
  // A stop inside the change queue ends the walk; the activation queue is walked only when
  // activationQueue is set, and a stop there just ends that queue.
  if (visitQueue(g_InstanceChangeArray)) return reached;
  if (activationQueue) visitQueue(g_InstanceActivateDeactive);
  return reached;
}

bool AnyInScope(int target, CInstance* self, CInstance* other, VariableVisitInstance visit, void* context) {
  // Stops at the first active instance whose visit returns true; inactive ones get no visit.
  for (WithObjIterator it(target, self, other, false); *it != nullptr; it.Next()) {
    CInstance* inst = *it;
    if (inst->IsActive() && visit(inst, context)) return true;
  }
  return false;
}

// Unlike InstanceById, marked instances are returned too; negative ids give null without a lookup.
QJObjectBase* ById(int id) { return id < 0 ? nullptr : CInstance::ms_ID2Instance.Find(id); }

const char* ObjectName(int index) {
  CObjectTW* object = g_ObjectHash.Find(index);
  return object != nullptr ? object->m_pName : nullptr;
}

// Objects that are not instances give -1.
int ObjectIndexOf(QJObjectBase* obj) {
  if (obj == nullptr || obj->m_kind != OBJECT_KIND_INSTANCE) return -1;
  return static_cast<CInstance*>(obj)->i_objectindex;
}

// The id is written only when true is returned.
bool InstanceIdOf(QJObjectBase* obj, int* id) {
  if (obj == nullptr || obj->m_kind != OBJECT_KIND_INSTANCE) return false;
  *id = static_cast<CInstance*>(obj)->i_id;
  return true;
}

// The with-blocks' gatherings: every instance of a list, whatever its flags.
void ForEachIn(List<CInstance*> const& list, VMVisitInstance visit, void* context) {
  for (int i = 0; i < list.count; ++i) visit(list.items[i], context);
}

// Unlike FirstActiveRoomInstance, inactive instances are visited as well.
void ForEachInRoom(VMVisitInstance visit, void* context) {
  if (Run_Room == nullptr) return;
  for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) visit(i, context);
}

// Walks the object's recursive instance list rather than its direct one; false only when the
// object index is unknown.
bool ForEachOfObjectTree(int objectIndex, VMVisitInstance visit, void* context) {
  CObjectTW* object = g_ObjectHash.Find(objectIndex);
  if (object == nullptr) return false;
  for (CObjectInstanceNode* n = object->m_InstancesRecursive.m_pFirst; n != nullptr; n = n->m_pNext)
    if (n->m_pObj != nullptr) visit(n->m_pObj, context);
  return true;
}

void ForEachChanging(VMVisitInstance visit, void* context) { ForEachIn(g_InstanceChangeArray, visit, context); }
void ForEachActivating(VMVisitInstance visit, void* context) { ForEachIn(g_InstanceActivateDeactive, visit, context); }
// The resolver's ChosenNever entry: true for any inactive instance.
bool ChosenNever(CInstance* inst) { return !inst->IsActive(); }

}  // namespace

// The initializer's order must follow the fields of the resolver record.
void Runner_RegisterVariableScope() {
  Variable_RegisterScopeResolver({First, FirstOfObject, Each, AnyInScope, ById, ObjectName, ObjectIndexOf, InstanceIdOf,
                                  ForEachInRoom, ForEachOfObjectTree, ForEachChanging, ForEachActivating,
                                  ChosenNever});
}
