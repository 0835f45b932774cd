// Variable access by id: direct, through target codes, and the compiled scripts' slot entry points.
#include "core/variable_access.h"

#include "core/code_variable.h"
#include "core/error_report.h"
#include "core/variable_builtin.h"
#include "room/room.h"
#include "runner/instance.h"
#include "runner/instance_change.h"
#include "runner/object_type.h"

// Set by the read paths and Variable_GetObjectName when no instance answers a target; only
// Variable_GetValue clears it on entry, the other paths only set it.
bool g_fInstanceNotFound = false;

namespace {

// The registry entry an id addresses, or null (not a built-in id, or an index nobody registered).
RVariableRoutine* BuiltInEntry(int id) {
  // Built-in ids index builtin_variables directly, so an id at or beyond builtin_numb gets no
  // entry.
  if (!Variable_IsBuiltInId(id) || id >= builtin_numb) return nullptr;
  return &builtin_variables[id];
}

CInstance* FirstActiveRoomInstance() {
  if (Run_Room == nullptr) return nullptr;
  // Walks the room's active list in order and takes the first instance whose IsActive holds; null
  // when there is no room or none is active.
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
  // An instance without an object pointer falls back to its stored object index, and ancestors are
  // then never consulted.
  if (inst->m_pObject == nullptr) return inst->i_objectindex == index;
  return inst->m_pObject->m_ID == index || (withAncestors && inst->m_pObject->IsDecendentOf(index));
}

CInstance* FirstActiveOfObject(int index) {
  CObjectTW* object = g_ObjectHash.Find(index);
  if (object == nullptr) return nullptr;
  for (CObjectInstanceNode* n = object->m_Instances.m_pFirst; n != nullptr; n = n->m_pNext)
    if (n->m_pObj != nullptr && n->m_pObj->IsActive()) return n->m_pObj;
  return nullptr;
}

CInstance* FirstActiveQueued(const List<CInstance*>& queue, int index, bool withAncestors) {
  for (int k = 0; k < queue.count; ++k) {
    CInstance* inst = queue.items[k];
    if (inst != nullptr && inst->IsActive() && InstanceIsOf(inst, index, withAncestors)) return inst;
  }
  return nullptr;
}

// The first active instance of an object: its own list, then the object-change queue, then the
// activation queue.
CInstance* FirstInstanceOfObject(int index, bool withAncestors) {
  CInstance* inst = FirstActiveOfObject(index);
  // The object's own list matches its index only; ancestor matches when withAncestors can come
  // only from the two queues.
  if (inst == nullptr) inst = FirstActiveQueued(g_InstanceChangeArray, index, withAncestors);
  if (inst == nullptr) inst = FirstActiveQueued(g_InstanceActivateDeactive, index, withAncestors);
  return inst;
}

// Calls fn for every active instance of an object's own list, then of the queues given.
template <typename Fn>
int ForEachInstanceOfObject(int index, bool withAncestors, bool activationQueue, Fn fn) {
  int reached = 0;
  // The count returned decides the callers' error reports: 0 means no instance was reached.
  if (CObjectTW* object = g_ObjectHash.Find(index)) {
    for (CObjectInstanceNode* n = object->m_Instances.m_pFirst; n != nullptr; n = n->m_pNext) {
      if (n->m_pObj == nullptr || !n->m_pObj->IsActive()) continue;
      fn(n->m_pObj);
      ++reached;
    }
  }
  auto visitQueue = [&](const List<CInstance*>& queue) {
    for (int k = 0; k < queue.count; ++k) {
      CInstance* inst = queue.items[k];
      if (inst == nullptr || !inst->IsActive() || !InstanceIsOf(inst, index, withAncestors)) continue;
      fn(inst);
      ++reached;
    }
  };
  visitQueue(g_InstanceChangeArray);
  // The activation queue is visited only when asked: Variable_SetValue includes it,
  // QJZSL_Variable_SetValue leaves it out.
  if (activationQueue) visitQueue(g_InstanceActivateDeactive);
  return reached;
}

// One instance's share of a target write; `result` follows the rule of Variable_SetValue.
void WriteInstance(CInstance* inst, int id, int arrayIndex, RValue* value, bool* result) {
  if (Variable_IsBuiltInId(id)) {
    RVariableRoutine* entry = BuiltInEntry(id);
    *result = entry != nullptr && entry->f_canset && entry->f_setroutine(inst, arrayIndex, value);
    return;
  }
  // User ids map to slot id - VARIABLE_USER_ID_BASE; an instance with no slots stores nothing and
  // leaves result untouched.
  if (id >= VARIABLE_USER_ID_BASE && inst->m_numSlots != 0)
    Variable_AssignCell(Variable_SlotCell(inst, id - VARIABLE_USER_ID_BASE), value, arrayIndex);
}

}  // namespace

RValue* Variable_SlotCell(QJObjectBase* obj, int slot) {
  if (obj == nullptr || slot < 0) return nullptr;
  // Slots inside the fixed array are addressed directly; a slot beyond it, or an object without
  // the array, is resolved by InternalGetQJVar.
  if (obj->m_slots != nullptr && static_cast<uint32_t>(slot) < obj->m_numSlots) return &obj->m_slots[slot];
  return obj->InternalGetQJVar(slot);
}

void Variable_AssignCell(RValue* cell, RValue* value, int arrayIndex) {
  if (cell == nullptr) return;
  // Flags are saved before SET_RValue and written back after it, so an assignment keeps an
  // existing cell's flags; a cell that was unset gets enumerable, configurable and writable
  // instead.
  bool wasUnset = KindOf(cell) == VALUE_UNSET;
  uint32_t flags = cell->flags;
  SET_RValue(cell, value, arrayIndex);
  cell->flags = wasUnset ? (RVALUE_FLAG_ENUMERABLE | RVALUE_FLAG_CONFIGURABLE | RVALUE_FLAG_WRITABLE) : flags;
}

bool Variable_GetValue_Direct(QJObjectBase* obj, int id, int arrayIndex, RValue* out) {
  if (Variable_IsBuiltInId(id)) {
    RVariableRoutine* entry = BuiltInEntry(id);
    // A built-in without a getter reads as failure; the object is handed to the routine as an
    // instance.
    if (entry == nullptr || entry->f_getroutine == nullptr) return false;
    return entry->f_getroutine(reinterpret_cast<CInstance*>(obj), arrayIndex, out);
  }
  // User ids read nothing from an object with no slots; otherwise GET_RValue's result becomes the
  // answer.
  if (obj == nullptr || id < VARIABLE_USER_ID_BASE || obj->m_numSlots == 0) return false;
  return GET_RValue(out, Variable_SlotCell(obj, id - VARIABLE_USER_ID_BASE), arrayIndex);
}

bool Variable_SetValue_Direct(QJObjectBase* obj, int id, int arrayIndex, RValue* value) {
  if (Variable_IsBuiltInId(id)) {
    RVariableRoutine* entry = BuiltInEntry(id);
    if (entry == nullptr || !entry->f_canset) return false;
    return entry->f_setroutine(reinterpret_cast<CInstance*>(obj), arrayIndex, value);
  }
  if (obj == nullptr || id < VARIABLE_USER_ID_BASE) return false;
  // Writing a user id to a slotless object still returns true: the write is skipped, not failed.
  if (obj->m_numSlots != 0) Variable_AssignCell(Variable_SlotCell(obj, id - VARIABLE_USER_ID_BASE), value, arrayIndex);
  return true;
}

bool Variable_GetValue(int target, int id, int arrayIndex, RValue* out) {
  g_fInstanceNotFound = false;
  // Targets from 0 below VARIABLE_USER_ID_BASE are object indices; VARIABLE_TARGET_ALL reads the
  // first active room instance; larger values are instance ids; any other negative target finds
  // nothing and sets g_fInstanceNotFound.
  if (target >= 0 && target < VARIABLE_USER_ID_BASE) return Variable_GetValue_OBJTYPE(target, id, arrayIndex, out);
  CInstance* inst = nullptr;
  if (target == VARIABLE_TARGET_ALL) inst = FirstActiveRoomInstance();
  else if (target >= VARIABLE_USER_ID_BASE) inst = InstanceById(target);
  if (inst == nullptr) {
    g_fInstanceNotFound = true;
    return false;
  }
  return Variable_GetValue_Direct(inst, id, arrayIndex, out);
}

bool Variable_GetValue_OBJTYPE(int objectIndex, int id, int arrayIndex, RValue* out) {
  // With ancestors allowed, a queued instance of a descendant object can answer for the index.
  CInstance* inst = FirstInstanceOfObject(objectIndex, true);
  if (inst == nullptr) {
    g_fInstanceNotFound = true;
    return false;
  }
  return Variable_GetValue_Direct(inst, id, arrayIndex, out);
}

bool Variable_SetValue(int target, int id, int arrayIndex, RValue* value) {
  bool builtin = Variable_IsBuiltInId(id);
  bool result = false;
  // reached counts instances visited, slotless ones included, so a user-id write that stored
  // nothing anywhere can still return true.
  int reached = 0;
  // Every path goes through WriteInstance, which updates result only for built-in ids.
  auto write = [&](CInstance* inst) { WriteInstance(inst, id, arrayIndex, value, &result); };
  if (target == VARIABLE_TARGET_ALL) {
    if (Run_Room != nullptr) {
      for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) {
        if (!i->IsActive()) continue;
        write(i);
        ++reached;
      }
    }
    // The message prints the target value itself, here VARIABLE_TARGET_ALL.
    if (reached == 0) QJError("Unable to find any instance for object index '%d'", target);
  } else if (target >= 0 && target < VARIABLE_USER_ID_BASE) {
    // Writes every active instance of the object, descendants in both queues included.
    reached = ForEachInstanceOfObject(target, true, true, write);
    if (reached == 0) {
      CObjectTW* object = g_ObjectHash.Find(target);
      const char* name = object != nullptr && object->m_pName != nullptr ? object->m_pName : "(null)";
      QJError("Unable to find any instance for object index '%d' name '%s'", target, name);
    }
  } else if (target >= VARIABLE_USER_ID_BASE) {
    CInstance* inst = InstanceById(target);
    if (inst == nullptr) {
      QJError("Unable to find any instance for object index '%d'", target);
      return false;
    }
    write(inst);
    reached = 1;
  } else {
    // A negative target other than VARIABLE_TARGET_ALL writes nothing and reports no error.
    return false;
  }
  // An id that is neither built-in nor a user id reaches no cell: nothing was stored.
  return builtin ? result : reached > 0 && id >= VARIABLE_USER_ID_BASE;
}

const char* Variable_ObjectIndexName(int objectIndex) { return Object_Name(objectIndex); }

int Variable_ObjectIndexOf(QJObjectBase* obj) {
  // Only objects of instance kind carry an object index; any other kind gives -1.
  if (obj == nullptr || obj->m_kind != OBJECT_KIND_INSTANCE) return -1;
  return static_cast<CInstance*>(obj)->i_objectindex;
}

const char* Variable_GetObjectName(int target, int /*unused*/) {
  static const char kUnknown[] = "<unknown_object>";
  if (target == VARIABLE_TARGET_ALL) {
    CInstance* inst = FirstActiveRoomInstance();
    if (inst == nullptr) {
      g_fInstanceNotFound = true;
      return kUnknown;
    }
    return Object_Name(inst->i_objectindex);
  }
  // A negative target other than VARIABLE_TARGET_ALL has no name; object indices are named
  // directly and instance ids by their object; only the all-target path sets g_fInstanceNotFound.
  if (target < 0) return kUnknown;
  if (target < VARIABLE_USER_ID_BASE) return Object_Name(target);
  CInstance* inst = InstanceById(target);
  return inst != nullptr ? Object_Name(inst->i_objectindex) : kUnknown;
}

// The compiled-script entry points take a slot number directly, never consult the built-in
// registry and never touch g_fInstanceNotFound.
bool QJZSL_Variable_GetValue(int target, int slot, int arrayIndex, RValue* out) {
  CInstance* inst = nullptr;
  if (target == VARIABLE_TARGET_ALL) inst = FirstActiveRoomInstance();
  else if (target >= 0 && target < VARIABLE_USER_ID_BASE) return QJZSL_Variable_GetValue_OBJTYPE(target, slot, arrayIndex, out);
  else if (target >= VARIABLE_USER_ID_BASE) inst = InstanceById(target);
  // A negative target other than VARIABLE_TARGET_ALL leaves inst null, which Variable_SlotCell
  // turns into failure; success means a cell was found, and GET_RValue's own result is not
  // consulted.
  RValue* cell = Variable_SlotCell(inst, slot);
  if (cell == nullptr) return false;
  GET_RValue(out, cell, arrayIndex);
  return true;
}

bool QJZSL_Variable_GetValue_OBJTYPE(int objectIndex, int slot, int arrayIndex, RValue* out) {
  // Without ancestors, only instances whose own object has the index can answer.
  RValue* cell = Variable_SlotCell(FirstInstanceOfObject(objectIndex, false), slot);
  if (cell == nullptr) return false;
  GET_RValue(out, cell, arrayIndex);
  return true;
}

bool QJZSL_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value) {
  auto write = [&](CInstance* inst) { Variable_AssignCell(Variable_SlotCell(inst, slot), value, arrayIndex); };
  if (target == VARIABLE_TARGET_ALL) {
    if (Run_Room != nullptr)
      for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext)
        if (i->IsActive()) write(i);
    // Slot writes return true whenever the target is VARIABLE_TARGET_ALL, an object index or an
    // instance id, even if no instance was reached; only other negative targets give false.
    return true;
  }
  if (target < 0) return false;
  if (target < VARIABLE_USER_ID_BASE) {
    // Object-index writes skip the activation queue and ancestor matches.
    ForEachInstanceOfObject(target, false, false, write);
    return true;
  }
  // A missing instance id is no error here: nothing is written and true is returned.
  if (CInstance* inst = InstanceById(target)) write(inst);
  return true;
}
