#include "runner/with_instance_source.h"

#include "code/vm_instance_source.h"
#include "room/room.h"
#include "runner/instance.h"
#include "runner/instance_change.h"
#include "runner/object_type.h"

namespace {

void ForEachIn(List<CInstance*> const& list, VMVisitInstance visit, void* context) {
  for (int i = 0; i < list.count; ++i) visit(list.items[i], context);
}

}  // namespace

void INITIALIZE_WithInstanceSource() {
  VMInstanceSource& s = g_VMInstanceSource;
  s.forEachActive = [](VMVisitInstance visit, void* context) {
    if (Run_Room == nullptr) return;
    for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) visit(i, context);
  };
  s.byId = [](int id) { return CInstance::ms_ID2Instance.Find(id); };
  s.forEachOfObject = [](int objectIndex, VMVisitInstance visit, void* context) {
    CObjectTW* object = g_ObjectHash.Find(objectIndex);
    if (object == nullptr) return false;
    for (CObjectInstanceNode* n = object->m_InstancesRecursive.m_pFirst; n != nullptr; n = n->m_pNext)
      if (n->m_pObj != nullptr) visit(n->m_pObj, context);
    return true;
  };
  s.forEachChanging = [](VMVisitInstance visit, void* context) { ForEachIn(g_InstanceChangeArray, visit, context); };
  s.forEachActivating = [](VMVisitInstance visit, void* context) {
    ForEachIn(g_InstanceActivateDeactive, visit, context);
  };
  s.objectIndexOf = [](CInstance* inst) { return inst->i_objectindex; };
  s.chosenNever = [](CInstance* inst) { return !inst->IsActive(); };
}
