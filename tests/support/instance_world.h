#pragma once
// Objects and instances for tests: object types entered in the object table, instances with ids, in their
// object's list, the id map and the current room's active list. Everything is freed by Clear().
#include <vector>

#include "core/memory_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "script/handled_instances.h"

class InstanceWorld {
 public:
  InstanceWorld() { Run_Room = &m_room; }
  ~InstanceWorld() { Clear(); }
  InstanceWorld(const InstanceWorld&) = delete;
  InstanceWorld& operator=(const InstanceWorld&) = delete;

  CObjectTW* Object(int index, char const* name) {
    auto* o = new CObjectTW(index, name);
    Object_Insert(o);
    return o;
  }
  // An instance of the object, entered in the id map, its object's list and (unless inactive) the room.
  CInstance* Make(int id, CObjectTW* object, bool active = true) {
    auto* inst = new CInstance(0, 0, id, object->m_ID, false);
    inst->m_pObject = object;
    CInstance::ms_ID2Instance.Insert(id, inst);
    object->AddInstance(inst);
    if (active) m_room.m_Active.Append(inst);
    return inst;
  }
  void Clear() {
    ClearHandledContainer();
    InstanceQueues_Clear();
    // The id map owns the instances here: the room forgets them before they go.
    m_room.m_Active = CInstanceList{};
    m_room.m_Deactive = CInstanceList{};
    FINALIZE_Instance_Class();
    FINALIZE_Object_Main();
    if (Run_Room == &m_room) Run_Room = nullptr;
  }
  CRoom m_room;
};
