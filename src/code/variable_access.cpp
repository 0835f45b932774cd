// Variable access by id: direct, through target codes, and the compiled scripts' slot entry points.
#include "code/variable_access.h"

#include "core/code_variable.h"
#include "core/error_report.h"
#include "core/variable_builtin.h"
#include "core/variable_scope_resolver.h"
#include "script/object_base.h"

// Routes variable reads and writes by id: built-in ids go to the registry entry's getter or
// setter, and user ids go to the object's cell for slot id minus VARIABLE_USER_ID_BASE.
// Target-code calls look up instances through g_VariableScope and pass each one to the direct
// routines. Checked writes visit every reached instance through WriteVisit, and the compiled
// scripts' slot writes through SlotWriteVisit. g_fInstanceNotFound is cleared at the start of each
// Variable_GetValue and set by any target read or name lookup that finds no instance.
bool g_fInstanceNotFound = false;

namespace {

// The registry entry an id addresses, or null (not a built-in id, or an index nobody registered).
RVariableRoutine* BuiltInEntry(int id) {
  // Variable_IsBuiltInId alone does not bound the index: builtin_numb is the registered count, so
  // an id in the built-in range past it yields null instead of reading beyond the array.
  if (!Variable_IsBuiltInId(id) || id >= builtin_numb) return nullptr;
  return &builtin_variables[id];
}

// One instance's share of a target write; `result` follows the rule of Variable_SetValue.
void WriteInstance(QJObjectBase* inst, int id, int arrayIndex, RValue* value, bool* result) {
  // A built-in write stores true only when the entry exists, is settable and its setter succeeds.
  // Every visited instance overwrites result, so the last instance visited decides it.
  if (Variable_IsBuiltInId(id)) {
    RVariableRoutine* entry = BuiltInEntry(id);
    *result = entry != nullptr && entry->f_canset && entry->f_setroutine(reinterpret_cast<CInstance*>(inst), arrayIndex, value);
    return;
  }
  // User ids are written only when the instance has slots, and result is left unchanged;
  // Variable_SetValue judges user writes by how many instances were reached, not by result.
  if (id >= VARIABLE_USER_ID_BASE && inst->m_numSlots != 0)
    Variable_AssignCell(Variable_SlotCell(inst, id - VARIABLE_USER_ID_BASE), value, arrayIndex);
}

// Carries one write's arguments through the walk's void* context; result points at the caller's
// single flag, which every visit shares.
struct TargetWrite {
  int id;
  int arrayIndex;
  RValue* value;
  bool* result;
};

bool WriteVisit(QJObjectBase* inst, void* context) {
  auto* w = static_cast<TargetWrite*>(context);
  WriteInstance(inst, w->id, w->arrayIndex, w->value, w->result);
  return false;
}

// Like TargetWrite but addressed by raw slot and without a result, because the compiled-script
// write reports nothing per instance.
struct SlotWrite {
  int slot;
  int arrayIndex;
  RValue* value;
};

bool SlotWriteVisit(QJObjectBase* inst, void* context) {
  auto* w = static_cast<SlotWrite*>(context);
  // There is no slot-count test here: a slot past the object's slot array still gets a cell
  // through the slot-map path of Variable_SlotCell.
  Variable_AssignCell(Variable_SlotCell(inst, w->slot), w->value, w->arrayIndex);
  return false;
}

}  // namespace

RValue* Variable_SlotCell(QJObjectBase* obj, int slot) {
  if (obj == nullptr || slot < 0) return nullptr;
  // Example: with m_numSlots 4, slot 2 is m_slots[2], while slot 6, or any slot on an object
  // without a slot array, goes to InternalGetQJVar.
  if (obj->m_slots != nullptr && static_cast<uint32_t>(slot) < obj->m_numSlots) return &obj->m_slots[slot];
  return obj->InternalGetQJVar(slot);
}

void Variable_AssignCell(RValue* cell, RValue* value, int arrayIndex) {
  if (cell == nullptr) return;
  // The prior state is recorded before SET_RValue overwrites the cell, because the flags it leaves
  // are replaced. A fresh cell becomes enumerable, configurable and writable, and an existing cell
  // gets its old flags back.
  bool wasUnset = KindOf(cell) == VALUE_UNSET;
  uint32_t flags = cell->flags;
  SET_RValue(cell, value, arrayIndex);
  cell->flags = wasUnset ? (RVALUE_FLAG_ENUMERABLE | RVALUE_FLAG_CONFIGURABLE | RVALUE_FLAG_WRITABLE) : flags;
}

bool Variable_GetValue_Direct(QJObjectBase* obj, int id, int arrayIndex, RValue* out) {
  if (Variable_IsBuiltInId(id)) {
    RVariableRoutine* entry = BuiltInEntry(id);
    // A built-in without a getter counts as a failed read and leaves out untouched.
    if (entry == nullptr || entry->f_getroutine == nullptr) return false;
    return entry->f_getroutine(reinterpret_cast<CInstance*>(obj), arrayIndex, out);
  }
  // User ids need an object with slots. An id that is neither built-in nor at least
  // VARIABLE_USER_ID_BASE fails here.
  if (obj == nullptr || id < VARIABLE_USER_ID_BASE || obj->m_numSlots == 0) return false;
  // Example: id 100003 reads slot 3, and success is whatever GET_RValue reports for that cell and
  // array index.
  return GET_RValue(out, Variable_SlotCell(obj, id - VARIABLE_USER_ID_BASE), arrayIndex);
}

bool Variable_SetValue_Direct(QJObjectBase* obj, int id, int arrayIndex, RValue* value) {
  if (Variable_IsBuiltInId(id)) {
    RVariableRoutine* entry = BuiltInEntry(id);
    // Read-only built-ins refuse the write.
    if (entry == nullptr || !entry->f_canset) return false;
    return entry->f_setroutine(reinterpret_cast<CInstance*>(obj), arrayIndex, value);
  }
  if (obj == nullptr || id < VARIABLE_USER_ID_BASE) return false;
  // Unlike a read, an object without slots still answers true even though nothing was stored.
  if (obj->m_numSlots != 0) Variable_AssignCell(Variable_SlotCell(obj, id - VARIABLE_USER_ID_BASE), value, arrayIndex);
  return true;
}

bool Variable_GetValue(int target, int id, int arrayIndex, RValue* out) {
  // Cleared on every call so that the error-checking caller cannot report a flag left over from an
  // earlier read.
  g_fInstanceNotFound = false;
  if (target >= 0 && target < VARIABLE_USER_ID_BASE) return Variable_GetValue_OBJTYPE(target, id, arrayIndex, out);
  QJObjectBase* inst = nullptr;
  // Negative codes other than VARIABLE_TARGET_ALL leave inst null and so are reported as a missing
  // instance.
  if (target == VARIABLE_TARGET_ALL || target >= VARIABLE_USER_ID_BASE) inst = g_VariableScope.first(target);
  if (inst == nullptr) {
    g_fInstanceNotFound = true;
    return false;
  }
  return Variable_GetValue_Direct(inst, id, arrayIndex, out);
}

bool Variable_GetValue_OBJTYPE(int objectIndex, int id, int arrayIndex, RValue* out) {
  // This passes true to firstOfObject, while QJZSL_Variable_GetValue_OBJTYPE passes false for the
  // same lookup.
  QJObjectBase* inst = g_VariableScope.firstOfObject(objectIndex, true);
  if (inst == nullptr) {
    g_fInstanceNotFound = true;
    return false;
  }
  return Variable_GetValue_Direct(inst, id, arrayIndex, out);
}

bool Variable_SetValue(int target, int id, int arrayIndex, RValue* value) {
  // Whether the id is built-in is fixed before the walk because it picks which outcome is returned
  // at the end.
  bool builtin = Variable_IsBuiltInId(id);
  bool result = false;
  TargetWrite write{id, arrayIndex, value, &result};
  int reached = 0;
  if (target == VARIABLE_TARGET_ALL) {
    reached = g_VariableScope.each(target, true, true, WriteVisit, &write);
    // After this error the call still falls through and returns false, since result and reached
    // both stay at their starting values.
    if (reached == 0) QJError("Unable to find any instance for object index '%d'", target);
  } else if (target >= 0 && target < VARIABLE_USER_ID_BASE) {
    reached = g_VariableScope.each(target, true, true, WriteVisit, &write);
    if (reached == 0) {
      const char* name = g_VariableScope.objectName(target);
      QJError("Unable to find any instance for object index '%d' name '%s'", target, name != nullptr ? name : "(null)");
    }
  } else if (target >= VARIABLE_USER_ID_BASE) {
    reached = g_VariableScope.each(target, true, true, WriteVisit, &write);
    if (reached == 0) {
      QJError("Unable to find any instance for object index '%d'", target);
      return false;
    }
  } else {
    // Negative codes other than all write nothing and raise no error.
    return false;
  }
  // An id that is neither built-in nor a user id reaches no cell: nothing was stored.
  return builtin ? result : reached > 0 && id >= VARIABLE_USER_ID_BASE;
}

const char* Variable_ObjectIndexName(int objectIndex) {
  const char* name = g_VariableScope.objectName(objectIndex);
  return name != nullptr ? name : "<undefined>";
}

int Variable_ObjectIndexOf(QJObjectBase* obj) { return g_VariableScope.objectIndexOf(obj); }

const char* Variable_GetObjectName(int target, int /*unused*/) {
  // Static storage keeps the returned pointer valid after the call returns.
  static const char kUnknown[] = "<unknown_object>";
  if (target == VARIABLE_TARGET_ALL) {
    QJObjectBase* inst = g_VariableScope.first(target);
    if (inst == nullptr) {
      g_fInstanceNotFound = true;
      return kUnknown;
    }
    return Variable_ObjectIndexName(Variable_ObjectIndexOf(inst));
  }
  // The remaining negative codes have no object to name.
  if (target < 0) return kUnknown;
  if (target < VARIABLE_USER_ID_BASE) return Variable_ObjectIndexName(target);
  QJObjectBase* inst = g_VariableScope.first(target);
  // An instance id is named by the object index its instance belongs to; a missing instance gives
  // kUnknown.
  return inst != nullptr ? Variable_ObjectIndexName(Variable_ObjectIndexOf(inst)) : kUnknown;
}

bool QJZSL_Variable_GetValue(int target, int slot, int arrayIndex, RValue* out) {
  QJObjectBase* inst = nullptr;
  if (target == VARIABLE_TARGET_ALL) inst = g_VariableScope.first(target);
  else if (target >= 0 && target < VARIABLE_USER_ID_BASE) return QJZSL_Variable_GetValue_OBJTYPE(target, slot, arrayIndex, out);
  else if (target >= VARIABLE_USER_ID_BASE) inst = g_VariableScope.first(target);
  // Other negative codes leave inst null, which gives a null cell and false; g_fInstanceNotFound
  // is not touched on this path.
  RValue* cell = Variable_SlotCell(inst, slot);
  if (cell == nullptr) return false;
  // GET_RValue's own result is ignored here: finding a cell counts as success.
  GET_RValue(out, cell, arrayIndex);
  return true;
}

bool QJZSL_Variable_GetValue_OBJTYPE(int objectIndex, int slot, int arrayIndex, RValue* out) {
  QJObjectBase* inst = g_VariableScope.firstOfObject(objectIndex, false);
  RValue* cell = Variable_SlotCell(inst, slot);
  if (cell == nullptr) return false;
  GET_RValue(out, cell, arrayIndex);
  return true;
}

bool QJZSL_Variable_SetValue(int target, int slot, int arrayIndex, RValue* value) {
  SlotWrite write{slot, arrayIndex, value};
  if (target == VARIABLE_TARGET_ALL) {
    // The count of reached instances is ignored, so the write answers true even when no instance
    // was reached.
    g_VariableScope.each(target, false, false, SlotWriteVisit, &write);
    return true;
  }
  // Negative codes other than all are rejected; object indices and instance ids share the same
  // walk.
  if (target < 0) return false;
  g_VariableScope.each(target, false, false, SlotWriteVisit, &write);
  return true;
}
