// Variables along the scope chain of the script object model.
#include "code/variable_access.h"
#include "code/variable_internal.h"
#include "code/variable_name_of_id.h"
#include "core/code_variable.h"
#include "core/variable_global.h"
#include "script/js_accessor.h"
#include "script/object_base.h"

namespace {

// Releases whatever the value held before marking it unset, so an out parameter can be reused
// without leaking its old contents.
void MakeUnset(RValue* value) {
  FREE_RValue(value);
  value->kind = VALUE_UNSET;
}

// Cells holding such a record are read and written through Call_Accessor_Get and Call_Accessor_Set
// instead of directly.
bool IsAccessorRecord(RValue const* value) {
  return KindOf(value) == VALUE_OBJECT && value->pObj != nullptr && value->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}

// The first scope (from the head outward, scopes without storage skipped) whose cell for the slot is set,
// or null.
QJObjectBase* ScopeHolding(int slot) {
  for (QJObjectBase* s = g_pScopeHead; s != nullptr; s = s->m_pScope) {
    if (s->m_numSlots == 0) continue;
    RValue* cell = Variable_SlotCell(s, slot);
    if (cell != nullptr && KindOf(cell) != VALUE_UNSET) return s;
  }
  return nullptr;
}

}  // namespace

// Walks outward from g_pScopeHead, skipping scopes without slots, and stops at the first scope
// whose cell reads as set. An id below VARIABLE_USER_ID_BASE gives a negative slot, so no scope is
// read; id = VARIABLE_USER_ID_BASE + 3 reads slot 3 of each scope.
bool Variable_Scope_GetVar(int id, int arrayIndex, RValue* out) {
  MakeUnset(out);
  int slot = id - VARIABLE_USER_ID_BASE;
  bool result = false;
  QJObjectBase* holder = nullptr;
  for (QJObjectBase* s = g_pScopeHead; s != nullptr && slot >= 0; s = s->m_pScope) {
    if (s->m_numSlots == 0) continue;
    // When no scope holds a value, result keeps the return of the last GET_RValue, the one for the
    // outermost scope with storage.
    result = GET_RValue(out, Variable_SlotCell(s, slot), arrayIndex);
    if (KindOf(out) != VALUE_UNSET) {
      holder = s;
      result = true;
      break;
    }
  }
  if (holder != nullptr && IsAccessorRecord(out)) {
    RValue accessor = g_undefined;
    // The record is copied out first because Call_Accessor_Get writes the getter's result into
    // out, which still holds the record.
    COPY_RValue(&accessor, out);
    Call_Accessor_Get(holder, out, &accessor);
    FREE_RValue(&accessor);
    result = true;
  }
  // Only when no scope gives a value is the id's name tried as a function reference; success then
  // returns true whatever result was.
  if (KindOf(out) == VALUE_UNSET &&
      Variable_FunctionReference(Code_Variable_Find_Name(nullptr, VARIABLE_TARGET_SCOPE_CHAIN, id), out))
    return true;
  return result;
}

// Writes into the innermost scope already holding a set cell for the slot, else into the head
// scope. It fails for a negative slot, for an empty chain, or for a head scope with no storage.
bool Variable_Scope_SetVar(int id, int arrayIndex, RValue* value) {
  int slot = id - VARIABLE_USER_ID_BASE;
  if (slot < 0) return false;
  QJObjectBase* target = ScopeHolding(slot);
  if (target == nullptr) target = g_pScopeHead;
  if (target == nullptr || target->m_numSlots == 0) return false;
  RValue* cell = Variable_SlotCell(target, slot);
  if (IsAccessorRecord(cell)) {
    RValue accessor = g_undefined;
    COPY_RValue(&accessor, cell);
    Call_Accessor_Set(target, value, &accessor);
    FREE_RValue(&accessor);
    return true;
  }
  ContextStackScope context(target);
  Variable_AssignCell(cell, value, arrayIndex);
  return true;
}

// Unsets only the first set cell along the chain. Deleting a set cell without
// RVALUE_FLAG_CONFIGURABLE gives false; finding nothing, or a negative slot, gives true.
bool Variable_Scope_DeleteVar(int id, int arrayIndex) {
  int slot = id - VARIABLE_USER_ID_BASE;
  for (QJObjectBase* s = g_pScopeHead; s != nullptr && slot >= 0; s = s->m_pScope) {
    if (s->m_numSlots == 0) continue;
    RValue* cell = Variable_SlotCell(s, slot);
    RValue read = g_undefined;
    read.kind = VALUE_UNSET;
    // An index into a value that is not an array finds nothing here (the read would be an error).
    bool found = (arrayIndex == ARRAY_INDEX_NO_INDEX || KindOf(cell) == VALUE_ARRAY) && GET_RValue(&read, cell, arrayIndex);
    bool set = found && KindOf(&read) != VALUE_UNSET;
    // The flags are taken before the read copy is freed.
    uint32_t flags = read.flags;
    FREE_RValue(&read);
    if (!set) continue;
    if ((flags & RVALUE_FLAG_CONFIGURABLE) == 0) return false;
    ContextStackScope context(s);
    RValue unset = g_undefined;
    unset.kind = VALUE_UNSET;
    SET_RValue(cell, &unset, arrayIndex);
    return true;
  }
  return true;
}
