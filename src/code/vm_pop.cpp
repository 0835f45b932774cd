// Store instructions: variable stores by instance type, deletes, the stack rearrangement and the fast local
// store.
#include <cstdio>
#include <cstring>

#include "code/error.h"
#include "code/variable_access.h"
#include "code/vm.h"
#include "code/vm_flags.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"
#include "code/vm_variable.h"
#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/float_to_int.h"
#include "core/rvalue_conversions.h"
#include "core/variable_global.h"
#include "script/js_accessor.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {

// The second type that turns a store with a variable as first type into a delete; DoPop then takes
// no value off the stack.
constexpr int kDeleteType = 8;
// The second type that stores an unset value; TakeValue accepts it only when the first type is a
// variable.
constexpr int kUnsetType = 9;

// Takes the stored value off the stack in the form the second type gives it; false for a type that cannot
// be stored.
bool TakeValue(uint8_t** sp, int secondType, bool firstIsVariable, RValue* out) {
  // Flags are cleared first, so every stored value starts without attribute bits.
  out->flags = 0;
  switch (secondType) {
    case eVMT_Double:
      JS_SetReal(out, VM_PopItem<double>(sp));
      return true;
    case eVMT_Int32:
      // A 32-bit integer is widened to a real, so 7 is stored as 7.0.
      JS_SetReal(out, VM_PopItem<int32_t>(sp));
      return true;
    case eVMT_Int64: {
      int64_t v = VM_PopItem<int64_t>(sp);
      // Only the variable-first form keeps the 64-bit integer kind; the other form converts it to
      // a double, which loses precision above 2^53.
      if (firstIsVariable) {
        out->v64 = v;
        out->kind = VALUE_INT64;
      } else {
        JS_SetReal(out, static_cast<double>(v));
      }
      return true;
    }
    case eVMT_Bool:
      JS_SetBool(out, VM_PopItem<int32_t>(sp) != 0);
      return true;
    case eVMT_Variable:
      *out = VM_PopItem<RValue>(sp);
      return true;
    case eVMT_String:
      // The 64-bit payload is zeroed before the holder pointer is written into it.
      out->v64 = 0;
      out->pRefString = VM_PopItem<RefString*>(sp);
      out->kind = VALUE_STRING;
      return true;
    case kUnsetType:
      if (!firstIsVariable) return false;
      JS_SetUnset(out);
      return true;
    default:
      return false;
  }
}

void InvalidObject(VMExec* exec, VMVarRef const& ref) {
  VMError(exec, "Pop :: Execution Error - Variable references invalid object (%d).%s", ref.instance,
          VM_VariableName(exec, ref.instance, ref.id));
}

// Stores into element or property `key` of a container (instance -10); false when it failed.
void WriteElement(VMExec*, VMVarRef const& ref, RValue* container, RValue* key, RValue* value) {
  // An array container is indexed by the key's real value truncated to int32, so key 2.0 writes
  // element 2.
  uint32_t kind = KindOf(container);
  if (kind == VALUE_ARRAY) {
    SET_RValue(container, value, DoubleToInt32(REAL_RValue(key)));
    return;
  }
  // With bad references ignored, a store into a non-object or null object is dropped silently;
  // otherwise it throws a TypeError naming the key text.
  if (kind != VALUE_OBJECT || container->pObj == nullptr) {
    if (g_fJSIgnoreBadRefs) return;
    RValue keyText = g_undefined;
    F_JS_ToString(keyText, key);
    char message[1024];
    snprintf(message, sizeof message, "Variable %s[%s](%d, %d) cannot be resolved.",
             Variable_GetObjectName(ref.instance, ref.id), JS_TextOf(&keyText), ref.id, ref.index);
    FREE_RValue(&keyText);
    JSThrowTypeError(message);
    return;
  }
  QJObjectBase* obj = container->pObj;
  RValue name = g_undefined;
  if (F_JS_ToString(name, key) != 0) {
    FREE_RValue(&name);
    JSThrowTypeError("could not convert array-style access key to a string");
    return;
  }
  RValue* cell = JS_ExistingSlot(obj, Code_Variable_Find_Slot_From_Name(obj, JS_TextOf(&name)));
  // A getter/setter record in the named property runs its setter with the value instead of being
  // overwritten.
  if (cell != nullptr && JS_IsAccessorRecord(cell)) {
    RValue accessor = *cell;
    Call_Accessor_Set(obj, value, &accessor);
  } else {
    JS_Object_Put(obj, value, JS_TextOf(&name), false);
  }
  FREE_RValue(&name);
}

// Stores into a member (instance -9) of the object value `holder`.
void WriteMember(VMExec* exec, VMVarRef const& ref, RValue* holder, RValue* value) {
  uint32_t kind = KindOf(holder);
  if ((kind != VALUE_OBJECT && kind != VALUE_PTR) || holder->pObj == nullptr) {
    if (g_fJSIgnoreBadRefs) return;
    char message[1024];
    snprintf(message, sizeof message, "Variable %s.%s(%d, %d) cannot be resolved.",
             Variable_GetObjectName(ref.instance, ref.id), VM_VariableName(exec, ref.instance, ref.id), ref.id,
             ref.index);
    JSThrowTypeError(message);
    return;
  }
  QJObjectBase* obj = holder->pObj;
  RValue* cell = VM_MemberCell(obj, ref.id);
  if (cell != nullptr && JS_IsAccessorRecord(cell)) {
    RValue accessor = *cell;
    Call_Accessor_Set(obj, value, &accessor);
    return;
  }
  // ref.id minus VARIABLE_USER_ID_BASE is the member's slot; a missing own slot is allocated by
  // name when the name is known, and with neither the store is dropped.
  const char* name = Code_Variable_Slot_Name(obj, ref.id - VARIABLE_USER_ID_BASE);
  RValue* own = JS_ExistingSlot(obj, ref.id - VARIABLE_USER_ID_BASE);
  if (own == nullptr && name != nullptr) own = obj->FindOrAllocValue(name);
  if (own == nullptr) return;
  bool wasUnset = JS_IsUnset(own);
  bool allowed = name == nullptr || JS_CanPut(obj, name);
  // The store happens only when JS_CanPut allows it (or there is no name) and the cell is
  // writable, or is still unset on an extensible object.
  if (!allowed || !((own->flags & JS_ATTR_WRITABLE) != 0 || (wasUnset && obj->IsExtensible()))) return;
  // A cell that was unset gets every attribute; an existing cell keeps its own flags.
  uint32_t flags = wasUnset ? JS_ATTR_ALL : own->flags;
  JS_StoreCell(obj, own, value, flags);
}

// Writes through the instance-type table; false when the store failed.
bool WriteByInstance(VMExec* exec, VMVarRef const& ref, RValue* value) {
  switch (ref.instance) {
    case VARIABLE_TARGET_SELF:
      return Variable_SetValue_Direct(exec->self, ref.id, ref.index, value);
    case VARIABLE_TARGET_OTHER:
      return Variable_SetValue_Direct(exec->other, ref.id, ref.index, value);
    case VARIABLE_TARGET_GLOBAL:
      return Variable_Global_SetVar(ref.id, ref.index, value);
    case VARIABLE_TARGET_BY_NAME:
    // Both forms write the global when one with this id is declared, otherwise a variable of self.
    case VM_TARGET_LOCAL_OR_SELF:
      if (Variable_Global_Declared(ref.id)) return Variable_Global_SetVar(ref.id, ref.index, value);
      return Variable_SetValue_Direct(exec->self, ref.id, ref.index, value);
    case VARIABLE_TARGET_LOCAL: {
      QJObjectBase* locals = exec->locals;
      int slot = ref.id - VARIABLE_USER_ID_BASE;
      // An out-of-range or missing local slot returns false, which DoPop reports as a failed set.
      if (locals == nullptr || slot < 0 || locals->m_slots == nullptr ||
          static_cast<uint32_t>(slot) >= locals->m_numSlots)
        return false;
      ContextStackScope context(locals);
      SET_RValue(&locals->m_slots[slot], value, ref.index);
      return true;
    }
    case VARIABLE_TARGET_SCOPE_CHAIN:
      return Variable_Scope_SetVar(ref.id, ref.index, value);
    case VM_TARGET_ENCLOSING_LOCAL: {
      RValue* cell = VM_EnclosingLocalCell(exec->locals, ref.id);
      if (cell == nullptr) return false;
      SET_RValue(cell, value, ref.index);
      return true;
    }
    case VM_TARGET_ARGUMENT: {
      RValue* cell = VM_ArgumentCell(exec, ref.id);
      if (cell == nullptr) {
        VMError(exec, "Unable to find any instance for argument scope '%d / %d'", ref.id & 0xFF,
                (ref.id >> 8) & 0xFF);
        // Returns true after reporting its own error so DoPop does not add a second "set failed"
        // error.
        return true;
      }
      COPY_RValue(cell, value);
      return true;
    }
    default:
      // A non-negative instance is an object index; any other negative instance is reported here
      // and also returns true to avoid a second error.
      if (ref.instance >= 0) return Variable_SetValue(ref.instance, ref.id, ref.index, value);
      InvalidObject(exec, ref);
      return true;
  }
}

// The delete form of a store: pushes a bool answer.
uint8_t* Delete(VMExec* exec, VMVarRef const& ref, uint8_t* sp, RValue* target, RValue* key) {
  // The answer stays false unless a case below sets it.
  RValue answer;
  JS_SetBool(&answer, false);
  switch (ref.instance) {
    case VARIABLE_TARGET_LOCAL: {
      RValue* cell = VM_LocalCell(exec->locals, ref.id);
      // A local is not removed: the answer is only whether its cell exists and holds undefined.
      JS_SetBool(&answer, cell != nullptr && KindOf(cell) == VALUE_UNDEFINED);
      break;
    }
    case VM_TARGET_ENCLOSING_LOCAL: {
      RValue* cell = VM_EnclosingLocalCell(exec->locals, ref.id);
      if (cell == nullptr) {
        VMError(exec, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                VM_VariableName(exec, ref.instance, ref.id));
      } else if ((cell->flags & JS_ATTR_CONFIGURABLE) != 0) {
        FREE_RValue(cell);
        JS_SetBool(&answer, true);
      }
      break;
    }
    case VARIABLE_TARGET_SCOPE_CHAIN:
      JS_SetBool(&answer, Variable_Scope_DeleteVar(ref.id, ref.index));
      break;
    case VM_TARGET_STACK_ELEMENT:
    case VM_TARGET_STACK_MEMBER: {
      if (KindOf(target) == VALUE_UNSET) {
        JSThrowReferenceError("Cannot find variable to delete");
        break;
      }
      if (KindOf(target) != VALUE_OBJECT || target->pObj == nullptr) {
        // A non-object target answers false, or the real 0 when bad references are ignored.
        if (g_fJSIgnoreBadRefs) JS_SetReal(&answer, 0.0);
        break;
      }
      QJObjectBase* obj = target->pObj;
      RValue name = g_undefined;
      // An element delete names the property by the key's string; a member delete uses the slot
      // name of ref.id.
      if (ref.instance == VM_TARGET_STACK_ELEMENT)
        F_JS_ToString(name, key);
      else
        QJCreateString(&name, Code_Variable_Slot_Name(obj, ref.id - VARIABLE_USER_ID_BASE));
      JS_FindDeletePropertyHook(obj)(obj, &answer, JS_TextOf(&name), false);
      FREE_RValue(&name);
      break;
    }
    default:
      break;
  }
  // The answer is pushed on every path, including after a thrown error.
  return VM_PushItem(sp, answer);
}

}  // namespace

MX_VM_HANDLER(DoPop) {
  int first = VM_FirstType(word);
  int second = VM_SecondType(word);
  if (first == eVMT_Short) {
    // Rearrangement: the top item (n bytes) moves below the 4k bytes under it; the new top is T + 4m.
    int n = ParamSizeOnStack(second);
    // k and m are sign-extended bytes; k <= 0 or n <= 0 moves nothing. saved holds 16 bytes, so n
    // must not exceed 16.
    int k = static_cast<int8_t>(word & 0xFF);
    int m = static_cast<int8_t>((word >> 8) & 0xFF);
    if (k > 0 && n > 0) {
      uint8_t saved[16];
      memcpy(saved, sp, static_cast<size_t>(n));
      memmove(sp, sp + n, static_cast<size_t>(4 * k));
      memcpy(sp + 4 * k, saved, static_cast<size_t>(n));
    }
    return sp + 4 * m;
  }
  // Only an int32 or variable first type is a store; anything else is reported and leaves sp
  // unchanged.
  if (first != eVMT_Int32 && first != eVMT_Variable) {
    VMError(exec, "Pop :: Execution Engine");
    return sp;
  }
  bool firstIsVariable = first == eVMT_Variable;
  VMVarRef ref;
  RValue value;
  JS_SetUndefined(&value);
  bool remove = firstIsVariable && second == kDeleteType;
  if (firstIsVariable) {
    // In the variable-first form the reference lies above the value, so it is decoded before the
    // value is taken.
    sp = VM_DecodeVarRef(word, operand, sp, &ref);
    if (!remove && !TakeValue(&sp, second, true, &value)) {
      VMError(exec, "Pop :: Execution Engine");
      return sp;
    }
  } else {
    // In the int32-first form the value lies above the reference, so it is taken first; a float
    // value is refused.
    if (second == eVMT_Float || !TakeValue(&sp, second, false, &value)) {
      VMError(exec, "Pop :: Execution Engine");
      return sp;
    }
    sp = VM_DecodeVarRef(word, operand, sp, &ref);
    // The reference may clear bit 1 (value 2) of the taken value's flags.
    if (ref.clearFlag) value.flags &= ~2u;
  }
  // A refused reference frees the taken value and stores nothing.
  if (VM_RefuseStackInstance(exec, ref, "Pop")) {
    FREE_RValue(&value);
    return sp;
  }
  RValue target, key;
  JS_SetUndefined(&target);
  JS_SetUndefined(&key);
  // The container and key, or the member holder, lie below the reference and are popped last.
  if (ref.instance == VM_TARGET_STACK_ELEMENT) {
    target = VM_PopItem<RValue>(&sp);
    key = VM_PopItem<RValue>(&sp);
  } else if (ref.instance == VM_TARGET_STACK_MEMBER) {
    target = VM_PopItem<RValue>(&sp);
  }
  if (remove) {
    sp = Delete(exec, ref, sp, &target, &key);
  } else if (second == kUnsetType && ref.instance == VM_TARGET_ENCLOSING_LOCAL) {
    // An unset store into an enclosing local frees the cell at that id in the current locals,
    // except for slot 0.
    if (ref.id != VARIABLE_USER_ID_BASE) {
      if (RValue* cell = VM_LocalCell(exec->locals, ref.id)) FREE_RValue(cell);
    }
  } else if (g_fJSGarbageCollection && JS_IsUnset(&value)) {
    char message[1024];
    snprintf(message, sizeof message, "Attempting to set variable %s to an invalid value",
             VM_VariableName(exec, ref.instance, ref.id));
    JSThrowReferenceError(message);
  } else {
    // Cleared so a failure below reports a range error only when this store set the flag.
    g_fIndexOutOfRange = false;
    bool ok = true;
    if (ref.instance == VM_TARGET_STACK_ELEMENT)
      WriteElement(exec, ref, &target, &key, &value);
    else if (ref.instance == VM_TARGET_STACK_MEMBER)
      WriteMember(exec, ref, &target, &value);
    else
      ok = WriteByInstance(exec, ref, &value);
    // Only WriteByInstance can return false; element and member stores raise their own errors.
    if (!ok) {
      if (g_fIndexOutOfRange)
        VMError(exec, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                g_nIndexOutOfRange1, g_nIndexOutOfRange2, g_nMaxIndexRange1, g_nMaxIndexRange2, ref.instance,
                VM_VariableName(exec, ref.instance, ref.id), ref.id, ref.index);
      else
        VMError(exec, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                VM_VariableName(exec, ref.instance, ref.id));
    }
  }
  // target and key stay undefined when nothing was popped into them, so these frees run on every
  // path past the refusal.
  FREE_RValue(&value);
  FREE_RValue(&target);
  FREE_RValue(&key);
  return sp;
}

MX_VM_HANDLER(DoPopLocalVariable) {
  uint32_t v = VM_Read<uint32_t>(operand);
  int32_t index = ARRAY_INDEX_NO_INDEX;
  // Bit 31 clear: an int32 array index lies on top and is popped first. Bit 29 clear: 4 more bytes
  // are skipped before the value.
  if (!(v & (1u << 31))) index = VM_PopItem<int32_t>(&sp);
  if (!(v & (1u << 29))) sp += 4;
  RValue value = VM_PopItem<RValue>(&sp);
  QJObjectBase* locals = exec->locals;
  // The low 28 bits less VARIABLE_USER_ID_BASE give the slot. Example: v = 0xA0000000 |
  // (VARIABLE_USER_ID_BASE + 3) pops no index, skips nothing and stores into slot 3.
  int slot = static_cast<int>(v & 0x0FFFFFFF) - VARIABLE_USER_ID_BASE;
  // A slot outside the locals drops the value without an error.
  if (locals != nullptr && locals->m_slots != nullptr && slot >= 0 &&
      static_cast<uint32_t>(slot) < locals->m_numSlots) {
    ContextStackScope context(locals);
    SET_RValue(&locals->m_slots[slot], &value, index);
  }
  FREE_RValue(&value);
  return sp;
}
