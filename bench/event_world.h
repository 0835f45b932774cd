#pragma once
// A room's worth of objects with bare event handlers and their instances, for the benchmarks of the event
// passes: the per-event object lists are built, and every instance can be found by its id.
#include <vector>

#include "core/memory_manager.h"
#include "runner/event/event.h"
#include "runner/instance/instance.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"

// Gives the object a bare handler for (type, number).
inline void ListenTo(CObjectTW* object, int type, int number) {
  auto* e = new CEvent();
  e->m_OwnerObjectID = object->m_ID;
  object->SetEvent(type, number, e);
}

struct EventWorld {
  std::vector<CInstance*> instances;
  // `objects` types, each given its handlers by listen(object, index), with `perObject` instances each: the
  // k-th instance of type i stands at (k * spacing, i * spacing) with id 100001 + i * perObject + k.
  template <typename Listen>
  EventWorld(int objects, int perObject, float spacing, Listen listen) {
    MemoryManager::Init();
    for (int i = 0; i < objects; ++i) {
      auto* object = new CObjectTW(i, "obj");
      listen(object, i);
      Object_Insert(object);
      for (int k = 0; k < perObject; ++k) {
        auto* inst = new CInstance(static_cast<float>(k) * spacing, static_cast<float>(i) * spacing,
                                   100001 + i * perObject + k, i, false);
        inst->m_pObject = object;
        object->AddInstance(inst);
        CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
        instances.push_back(inst);
      }
    }
    PatchParents();
    Create_Object_Lists();
  }
  ~EventWorld() {
    for (CInstance* inst : instances) delete inst;
    CInstance::ms_ID2Instance.Clear(false);
    FINALIZE_Object_Lists();
    FINALIZE_Object_Main();
  }
  EventWorld(const EventWorld&) = delete;
  EventWorld& operator=(const EventWorld&) = delete;
};
