// Push instructions: constants, strings, locals, globals, built-in variables and variable reads by instance
// type.
#include <cstdio>
#include <cstring>

#include "code/error.h"
#include "code/variable_access.h"
#include "code/vm.h"
#include "code/vm_flags.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"
#include "code/vm_strings.h"
#include "code/vm_variable.h"
#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/float_to_int.h"
#include "core/rvalue_conversions.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"
#include "script/js_accessor.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {

// Raises the "cannot be resolved" error of a -9/-10 access: a TypeError for undefined, a ReferenceError for
// unset.
void CannotResolve(VMExec* exec, VMVarRef const& ref, bool unset) {
  char message[1024];
  snprintf(message, sizeof message, "Variable %s.%s(%d, %d) cannot be resolved.",
           Variable_GetObjectName(ref.instance, ref.id), VM_VariableName(exec, ref.instance, ref.id), ref.id,
           ref.index);
  if (unset)
    JSThrowReferenceError(message);
  else
    JSThrowTypeError(message);
}

// The object a -9/-10 access reads from; null after raising (or when bad references are ignored).
QJObjectBase* AccessObject(VMExec* exec, VMVarRef const& ref, RValue* holder, RValue* converted) {
  uint32_t kind = KindOf(holder);
  // Object and pointer kinds are returned as they are, even when pObj is null.
  if (kind == VALUE_OBJECT || kind == VALUE_PTR) return holder->pObj;
  if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET) {
    // Undefined or unset raises unless bad references are ignored; either way nothing is read.
    if (!g_fJSIgnoreBadRefs) CannotResolve(exec, ref, kind == VALUE_UNSET);
    return nullptr;
  }
  // Other kinds, such as numbers or strings, are boxed into converted, which the caller owns.
  if (F_JS_ToObject(converted, holder) != 0 || KindOf(converted) != VALUE_OBJECT) {
    JSThrowTypeError("unable to convert to object");
    return nullptr;
  }
  return converted->pObj;
}

// Reads element or property `key` of a container (instance -10) into result.
void ReadElement(VMExec* exec, VMVarRef const& ref, RValue* container, RValue* key, RValue* result) {
  uint32_t kind = KindOf(container);
  // Arrays are indexed by the key's real value truncated to int32.
  if (kind == VALUE_ARRAY) {
    GET_RValue(result, container, DoubleToInt32(REAL_RValue(key)));
    return;
  }
  // Unlike AccessObject, an undefined or unset container raises here even when bad references are
  // ignored.
  if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET) {
    CannotResolve(exec, ref, kind == VALUE_UNSET);
    return;
  }
  RValue converted = g_undefined;
  RValue holder = *container;
  if (kind != VALUE_OBJECT) {
    if (F_JS_ToObject(&converted, container) != 0) {
      JSThrowTypeError("unable to convert to object");
      return;
    }
    holder = converted;
  }
  QJObjectBase* obj = holder.pObj;
  if (obj == nullptr) return;
  // Objects whose class name is "Array" read through JSArrayGet with the raw key; all others use
  // the key's string.
  if (obj->m_pClassName != nullptr && strcmp(obj->m_pClassName, "Array") == 0) {
    JSArrayGet(&holder, key, result);
    return;
  }
  RValue name = g_undefined;
  // If the key cannot become a string, result is left as it was, and PushVariable turns unset into
  // undefined.
  if (F_JS_ToString(name, key) == 0) {
    FREE_RValue(result);
    F_JS_Object_Get(obj, result, JS_TextOf(&name));
  }
  FREE_RValue(&name);
}

// Reads a member (instance -9) of the object value `holder` into result.
void ReadMember(VMExec* exec, VMVarRef const& ref, RValue* holder, RValue* result) {
  RValue converted = g_undefined;
  QJObjectBase* obj = AccessObject(exec, ref, holder, &converted);
  if (obj == nullptr) {
    // A failed access yields undefined only when bad references are ignored; otherwise result
    // stays unset and PushVariable turns it into undefined.
    if (g_fJSIgnoreBadRefs) JS_SetUndefined(result);
    return;
  }
  RValue* cell = VM_MemberCell(obj, ref.id);
  // A missing member cell leaves result unset.
  if (cell == nullptr) return;
  if (JS_IsAccessorRecord(cell)) {
    RValue accessor = *cell;
    Call_Accessor_Get(obj, result, &accessor);
    return;
  }
  GET_RValue(result, cell, ref.index);
}

// Reads through the instance-type table; false when the read failed.
bool ReadByInstance(VMExec* exec, VMVarRef const& ref, RValue* result) {
  switch (ref.instance) {
    case VARIABLE_TARGET_SELF:
      return Variable_GetValue_Direct(exec->self, ref.id, ref.index, result);
    case VARIABLE_TARGET_OTHER:
      return Variable_GetValue_Direct(exec->other, ref.id, ref.index, result);
    case VARIABLE_TARGET_NOONE:
      // Sets the flag so PushVariable reports "Unable to find any instance".
      g_fInstanceNotFound = true;
      return false;
    case VARIABLE_TARGET_GLOBAL:
      return Variable_Global_GetVar(ref.id, ref.index, result);
    case VARIABLE_TARGET_BY_NAME:
      if (Variable_Global_Declared(ref.id)) return Variable_Global_GetVar(ref.id, ref.index, result);
      return Variable_GetValue_Direct(exec->self, ref.id, ref.index, result);
    case VARIABLE_TARGET_LOCAL: {
      RValue* cell = VM_LocalCell(exec->locals, ref.id);
      // A missing local cell counts as success with result still unset, which PushVariable reports
      // as not set unless garbage collection is on.
      return cell == nullptr || GET_RValue(result, cell, ref.index);
    }
    case VM_TARGET_LOCAL_OR_SELF: {
      RValue* cell = VM_LocalCell(exec->locals, ref.id);
      // A set local wins; an unset or missing one falls back to a declared global, then to self.
      if (cell != nullptr && GET_RValue(result, cell, ref.index) && !JS_IsUnset(result)) return true;
      if (Variable_Global_Declared(ref.id)) return Variable_Global_GetVar(ref.id, ref.index, result);
      return Variable_GetValue_Direct(exec->self, ref.id, ref.index, result);
    }
    case VARIABLE_TARGET_SCOPE_CHAIN:
      return Variable_Scope_GetVar(ref.id, ref.index, result);
    case VM_TARGET_ENCLOSING_LOCAL: {
      RValue* cell = VM_EnclosingLocalCell(exec->locals, ref.id);
      return cell == nullptr || GET_RValue(result, cell, ref.index);
    }
    case VM_TARGET_ARGUMENT: {
      RValue* cell = VM_ArgumentCell(exec, ref.id);
      if (cell == nullptr) {
        // Reads past the arguments give undefined rather than an error.
        JS_SetUndefined(result);  // beyond the arguments or the scope chain
        return true;
      }
      return GET_RValue(result, cell, ref.index);
    }
    case VM_TARGET_NONE:
      // Returns true with result still unset.
      return true;
    default:
      if (ref.instance >= 0) {
        bool ok = Variable_GetValue(ref.instance, ref.id, ref.index, result);
        if (!ok && !g_fIndexOutOfRange)
          VMError(exec, "Unable to find any instance for object index '%d' name '%s'", ref.instance,
                  Variable_ObjectIndexName(ref.instance));
        // A failure that is not out of range is reported here and returns true; an out-of-range
        // failure returns false so PushVariable reports the range error.
        return ok || !g_fIndexOutOfRange;
      }
      return Variable_GetValue(ref.instance, ref.id, ref.index, result);
  }
}

// The value of a variable reference read; sp moves past everything the reference took.
uint8_t* PushVariable(uint32_t word, uint8_t* sp, uint8_t* operand, VMExec* exec) {
  // The context-stack scope holds for the whole read.
  ContextStackScope readScope(nullptr);
  VMVarRef ref;
  sp = VM_DecodeVarRef(word, operand, sp, &ref);
  if (VM_RefuseStackInstance(exec, ref, "Push")) return sp;
  RValue result;
  JS_SetUnset(&result);
  // The element and member forms pop at least as many bytes as they push, so they skip
  // VM_EnsureStack.
  if (ref.instance == VM_TARGET_STACK_ELEMENT) {
    RValue container = VM_PopItem<RValue>(&sp);
    RValue key = VM_PopItem<RValue>(&sp);
    ReadElement(exec, ref, &container, &key, &result);
    FREE_RValue(&container);
    FREE_RValue(&key);
    if (JS_IsUnset(&result)) JS_SetUndefined(&result);
    return VM_PushItem(sp, result);
  }
  if (ref.instance == VM_TARGET_STACK_MEMBER) {
    RValue holder = VM_PopItem<RValue>(&sp);
    ReadMember(exec, ref, &holder, &result);
    FREE_RValue(&holder);
    if (JS_IsUnset(&result)) JS_SetUndefined(&result);
    return VM_PushItem(sp, result);
  }
  sp = VM_EnsureStack(exec, sp, sizeof(RValue));
  // Both flags are cleared so the error choice below reflects only this read.
  g_fInstanceNotFound = false;
  g_fIndexOutOfRange = false;
  bool ok = ReadByInstance(exec, ref, &result);
  // A self read reports self's object index instead of the negative target constant.
  int shown = ref.instance == VARIABLE_TARGET_SELF ? Variable_ObjectIndexOf(exec->self) : ref.instance;
  if (!ok) {
    const char* name = VM_VariableName(exec, ref.instance, ref.id);
    if (g_fIndexOutOfRange)
      VMError(exec, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
              g_nIndexOutOfRange1, g_nIndexOutOfRange2, g_nMaxIndexRange1, g_nMaxIndexRange2, ref.instance, name,
              ref.id, ref.index);
    else if (g_fInstanceNotFound)
      VMError(exec, "Unable to find any instance for object index '%d' name '%s'", ref.instance,
              Variable_ObjectIndexName(ref.instance));
    else
      VMError(exec, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown, name, ref.id, ref.index);
  } else if (JS_IsUnset(&result) && !g_fJSGarbageCollection) {
    VMError(exec, "Variable %s.%s(%d, %d) not set before reading it.", VM_ObjectName(exec, ref.instance),
            VM_VariableName(exec, ref.instance, ref.id), ref.id, ref.index);
  }
  // The result is pushed even after an error.
  return VM_PushItem(sp, result);
}

// A new holder (count 1) with its own copy of the text; a null text gives a null holder text.
RefString* NewHolder(char const* text) { return RefString::Create(text); }

}  // namespace

MX_VM_HANDLER(DoPush) {
  int type = VM_FirstType(word);
  if (type == eVMT_Variable) return PushVariable(word, sp, operand, exec);
  // 16 bytes covers the largest constant item pushed below.
  sp = VM_EnsureStack(exec, sp, 16);
  switch (type) {
    case eVMT_Double:
    case eVMT_Int64:
      // Doubles and 64-bit integers are copied as raw 8-byte bit patterns from the operand.
      return VM_PushItem(sp, VM_Read<uint64_t>(operand));
    case eVMT_Float:
    case eVMT_Int32:
    case eVMT_Bool:
      return VM_PushItem(sp, VM_Read<uint32_t>(operand));
    case eVMT_String:
      return VM_PushItem(sp, NewHolder(VM_StringText(VM_Read<int32_t>(operand))));
    case eVMT_PatchString: {
      int32_t index = VM_Read<int32_t>(operand);
      // An index outside the patch table or a null entry pushes a null holder.
      char const* text = g_ppDebugPatchStrings != nullptr && index >= 0 && index < g_nDebugPatchStrings
                             ? g_ppDebugPatchStrings[index]
                             : nullptr;
      return VM_PushItem(sp, text != nullptr ? NewHolder(text) : static_cast<RefString*>(nullptr));
    }
    case eVMT_Short:
      return VM_PushItem(sp, static_cast<int32_t>(VM_Immediate(word)));
    // An unknown type pushes nothing.
    default:
      return sp;
  }
}

MX_VM_HANDLER(DoPushImmediate) {
  sp = VM_EnsureStack(exec, sp, 4);
  return VM_PushItem(sp, static_cast<int32_t>(VM_Immediate(word)));
}

namespace {
uint8_t* PushSlot(uint8_t* sp, uint8_t* operand, VMExec* exec, QJObjectBase* holder, bool global) {
  sp = VM_EnsureStack(exec, sp, sizeof(RValue));
  // The low 28 bits of the operand word are the variable id.
  int id = static_cast<int>(VM_Read<uint32_t>(operand) & 0x0FFFFFFF);
  RValue* cell = VM_LocalCell(holder, id);  // slots outside the object count as not set
  RValue unset;
  JS_SetUnset(&unset);
  // A missing or unset slot reports a local or global "not set" error and pushes an unset value in
  // its place.
  if (cell == nullptr || JS_IsUnset(cell)) {
    if (global)
      VMError(exec, "global variable name '%s' index (%d) not set before reading it.",
              VM_VariableName(exec, VARIABLE_TARGET_GLOBAL, id), id);
    else
      VMError(exec, "local variable %s(%d, %d) not set before reading it.",
              VM_VariableName(exec, VARIABLE_TARGET_LOCAL, id), id, ARRAY_INDEX_NO_INDEX);
    return VM_PushItem(sp, unset);
  }
  return VM_PushValueCopy(sp, cell);
}
}  // namespace

MX_VM_HANDLER(DoPushLocal) { return PushSlot(sp, operand, exec, exec->locals, false); }

MX_VM_HANDLER(DoPushGlobal) { return PushSlot(sp, operand, exec, g_pGlobal, true); }

MX_VM_HANDLER(DoPushBuiltin) {
  sp = VM_EnsureStack(exec, sp, sizeof(RValue));
  int id = static_cast<int>(VM_Read<uint32_t>(operand) & 0x0FFFFFFF);
  // The value starts as the real 0, so an invalid id pushes 0 after the error.
  RValue value{};
  value.kind = VALUE_REAL;
  if (id < 0 || id >= builtin_numb || builtin_variables[id].f_getroutine == nullptr)
    VMError(exec, "DoPushBuiltin :: variable index is out of range %d max is %d", id, builtin_numb);
  else
    builtin_variables[id].f_getroutine(nullptr, ARRAY_INDEX_NO_INDEX, &value);
  return VM_PushItem(sp, value);
}
