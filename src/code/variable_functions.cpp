// The variable built-ins.
#include "code/variable_functions.h"

#include "code/variable_access.h"
#include "code/variable_name_of_id.h"
#include "core/argument_getters.h"
#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"
#include "core/variable_scope_resolver.h"
#include "script/object_base.h"

namespace {

// The id of a name on an object: the registry index of a built-in, else 100000 + its slot (allocated for
// writes); -1 when a read finds no slot.
int ResolveName(QJObjectBase* obj, const char* name, bool allocate) {
  if (name == nullptr) return -1;
  // Built-in names take precedence: a name found in the registry is never looked up as a user
  // slot.
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  int slot = allocate ? Code_Variable_FindAlloc_Slot_From_Name(obj, name) : Code_Variable_Find_Slot_From_Name(obj, name);
  // Example: slot 5 becomes id 100005.
  return slot < 0 ? -1 : slot + VARIABLE_USER_ID_BASE;
}

// Built-in ids below g_nStartGlobalVariables are treated as per-instance, so the global built-ins
// below refuse them.
bool IsInstanceBuiltIn(int id) { return Variable_IsBuiltInId(id) && id < g_nStartGlobalVariables; }

void SetBool(RValue& result, bool b) {
  FREE_RValue(&result);
  result.kind = VALUE_BOOL;
  // A boolean is stored as kind VALUE_BOOL with a real payload of 1 or 0.
  result.val = b ? 1.0 : 0.0;
}

void SetUndefined(RValue& result) { FREE_RValue(&result); }

void SetUnset(RValue& result) {
  FREE_RValue(&result);
  result.kind = VALUE_UNSET;
}

void UnsetToUndefined(RValue& result) {
  if (KindOf(&result) == VALUE_UNSET) SetUndefined(result);
}

// Whether a read of the id on the object leaves a value that is not unset (a read that stores nothing
// leaves the starting real 0, which counts as set).
bool ReadsSet(QJObjectBase* obj, int id) {
  RValue temp{};
  temp.kind = VALUE_REAL;
  Variable_GetValue_Direct(obj, id, ARRAY_INDEX_NO_INDEX, &temp);
  bool set = KindOf(&temp) != VALUE_UNSET;
  // Frees whatever the getter stored, so the probe leaves nothing behind.
  FREE_RValue(&temp);
  return set;
}

// The instance with an id whatever its flags; null for a negative id or none.
QJObjectBase* AnyInstance(int id) { return g_VariableScope.byId(id); }

bool HasVariableSet(QJObjectBase* inst, void* name) {
  return DoVariableInstanceExists(inst, static_cast<const char*>(name));
}

}  // namespace

MX_BUILTIN(F_VariableGlobalExists) {
  // The result starts false so that every early return answers false.
  SetBool(result, false);
  const char* name = QJGetString(args, 0);
  if (g_pGlobal == nullptr) return;
  int id = ResolveName(g_pGlobal, name, false);
  // Instance built-ins never count as globals, even when their name is found.
  if (id < 0 || IsInstanceBuiltIn(id)) return;
  SetBool(result, ReadsSet(g_pGlobal, id));
}

MX_BUILTIN(F_VariableGlobalGet) {
  const char* name = QJGetString(args, 0);
  // The lookup does not allocate, so reading an unknown name creates no slot.
  int id = g_pGlobal != nullptr ? ResolveName(g_pGlobal, name, false) : -1;
  if (id < 0 || IsInstanceBuiltIn(id)) {
    SetUndefined(result);
    return;
  }
  // Global built-ins use their getter on the global object. User globals go through
  // Variable_Global_GetVar, so an unset name can fall back to a function reference.
  if (Variable_IsBuiltInId(id))
    Variable_GetValue_Direct(g_pGlobal, id, ARRAY_INDEX_NO_INDEX, &result);
  else
    Variable_Global_GetVar(id, ARRAY_INDEX_NO_INDEX, &result);
  // Unset is turned into undefined, so the caller never receives the unset kind.
  UnsetToUndefined(result);
}

MX_BUILTIN(F_VariableGlobalSet) {
  const char* name = QJGetString(args, 0);
  if (g_pGlobal == nullptr || name == nullptr) return;
  int builtin = Variable_BuiltIn_Find(name);
  // Instance built-in names are ignored without an error. IsInstanceBuiltIn is false for -1, so
  // unknown names fall through to slot allocation.
  if (IsInstanceBuiltIn(builtin)) return;
  if (builtin >= 0) {
    Variable_SetValue_Direct(g_pGlobal, builtin, ARRAY_INDEX_NO_INDEX, &args[1]);
    return;
  }
  // Allocating here means setting an unknown name creates the global.
  int slot = Code_Variable_FindAlloc_Slot_From_Name(g_pGlobal, name);
  if (slot >= 0) Variable_Global_SetVar(slot + VARIABLE_USER_ID_BASE, ARRAY_INDEX_NO_INDEX, &args[1]);
}

bool DoVariableInstanceExists(QJObjectBase* inst, const char* name) {
  if (inst == nullptr) return false;
  int id = ResolveName(inst, name, false);
  return id >= 0 && ReadsSet(inst, id);
}

MX_BUILTIN(F_VariableInstanceExists) {
  SetBool(result, false);
  int target = QJGetInt32(args, 0);
  const char* name = QJGetString(args, 1);
  // The name travels as the void* context; the const_cast only fits that parameter, since
  // HasVariableSet reads it back as const.
  if (g_VariableScope.anyInScope(target, self, other, HasVariableSet, const_cast<char*>(name))) SetBool(result, true);
}

MX_BUILTIN(F_VariableInstanceGet) {
  // Starting unset means a failed lookup or read ends as undefined after the final conversion.
  SetUnset(result);
  QJObjectBase* inst = AnyInstance(QJGetInt32(args, 0));
  const char* name = QJGetString(args, 1);
  int id = inst != nullptr ? ResolveName(inst, name, false) : -1;
  if (id >= 0) Variable_GetValue_Direct(inst, id, ARRAY_INDEX_NO_INDEX, &result);
  UnsetToUndefined(result);
}

MX_BUILTIN(F_VariableInstanceSet) {
  QJObjectBase* inst = AnyInstance(QJGetInt32(args, 0));
  const char* name = QJGetString(args, 1);
  if (inst == nullptr) return;
  // Writes allocate a slot, so setting a new name on an instance creates the variable.
  int id = ResolveName(inst, name, true);
  if (id >= 0) Variable_SetValue_Direct(inst, id, ARRAY_INDEX_NO_INDEX, &args[2]);
}

MX_BUILTIN(F_VariableInstanceGetNames) {
  int id = QJGetInt32(args, 0);
  QJObjectBase* obj = nullptr;
  int scope = VARIABLE_TARGET_SELF;
  if (id == VARIABLE_TARGET_GLOBAL) {
    obj = g_pGlobal;
    // Under the script collector the global object numbers its slots like instances: name them so.
    if (!g_fJSGarbageCollection) scope = VARIABLE_TARGET_GLOBAL;
  } else {
    obj = AnyInstance(id);
  }
  // The result is always a fresh array, left empty when the object or its slot map is missing.
  FREE_RValue(&result);
  result.kind = VALUE_ARRAY;
  result.pRefArray = ARRAY_RefAlloc(&result);
  if (obj == nullptr || obj->m_slotMap == nullptr) return;
  CSlotMap* map = obj->m_slotMap;
  int next = 0;
  // The slot map is walked in storage order. Unused entries and unset values are skipped, and next
  // keeps the array dense.
  for (int i = 0; i < map->Size(); ++i) {
    if (!map->Used(i)) continue;
    const CSlotMap::Element& e = map->Elements()[i];
    if (e.v == nullptr || KindOf(e.v) == VALUE_UNSET) continue;
    RValue text = g_undefined;
    // e.k is the slot, so adding VARIABLE_USER_ID_BASE forms the id that Code_Variable_Find_Name
    // expects.
    QJCreateString(&text, Code_Variable_Find_Name(nullptr, scope, e.k + VARIABLE_USER_ID_BASE));
    SET_RValue_Array(&result, &text, next++);
    FREE_RValue(&text);
  }
}
