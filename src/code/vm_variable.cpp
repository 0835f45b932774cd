/*
 * Decodes the variable reference of a push or store instruction and finds the cells it names.
 * VM_DecodeVarRef consumes operand-stack words and returns the moved sp. The cell finders walk
 * prototype links, skipping slots that are missing or unset, and give null rather than making a
 * cell.
 */
#include "code/vm_variable.h"

#include <algorithm>
#include <cstdint>

#include "code/error.h"

#include "code/variable_access.h"
#include "code/variable_name_of_id.h"
#include "code/vm.h"
#include "code/vm_stack.h"
#include "core/code_variable.h"
#include "script/js_value.h"
#include "script/object_base.h"

uint8_t* VM_DecodeVarRef(uint32_t word, uint8_t const* operand, uint8_t* sp, VMVarRef* ref) {
  ref->clearFlag = false;
  ref->instanceFromStack = false;
  // Without bit 30 of the word there is no operand: the instance is the word's low 16 bits,
  // sign-extended, and nothing is popped.
  if (!(word & (1u << 30))) {
    ref->id = -1;
    ref->index = ARRAY_INDEX_NO_INDEX;
    ref->instance = static_cast<int16_t>(word & 0xFFFF);
    return sp;
  }
  uint32_t v = VM_Read<uint32_t>(operand);
  ref->id = static_cast<int32_t>(v & 0x0FFFFFFF);
  ref->clearFlag = (v & (1u << 28)) != 0;
  // The index is popped before the instance, so the index must lie on top of the stack.
  ref->index = (v & (1u << 31)) ? ARRAY_INDEX_NO_INDEX : VM_PopItem<int32_t>(&sp);
  ref->instanceFromStack = (v & (1u << 29)) == 0;
  ref->instance = (v & (1u << 29)) ? static_cast<int16_t>(word & 0xFFFF) : VM_PopItem<int32_t>(&sp);
  // An id past the top of the range stays at the top: no instance has it, and a sum that wrapped round
  // would be a negative target.
  if (v & (1u << 30))
    ref->instance = static_cast<int32_t>(std::min<int64_t>(int64_t{ref->instance} + VARIABLE_USER_ID_BASE, INT32_MAX));
  return sp;
}

bool VM_RefuseStackInstance(VMExec* exec, VMVarRef const& ref, char const* what) {
  // Only instances of -9 or -10 that were taken from the stack are refused; ones named by the word
  // pass.
  if (!ref.instanceFromStack || (ref.instance != VM_TARGET_STACK_MEMBER && ref.instance != VM_TARGET_STACK_ELEMENT))
    return false;
  VMError(exec, "%s :: Execution Error - stack underflow: instance %d taken from the stack", what, ref.instance);
  return true;
}

const char* VM_VariableName(VMExec* exec, int scope, int id) {
  return Code_Variable_Find_Name(exec != nullptr ? exec->codeName : nullptr, scope, id);
}

const char* VM_ObjectName(VMExec* exec, int target) {
  if (target == VARIABLE_TARGET_SELF && exec != nullptr)
    return Variable_ObjectIndexName(Variable_ObjectIndexOf(exec->self));
  return Variable_GetObjectName(target, 0);
}

RValue* VM_LocalCell(QJObjectBase* locals, int id) {
  if (locals == nullptr) return nullptr;
  // Local ids count from VARIABLE_USER_ID_BASE, so id 100003 is slot 3.
  return JS_ExistingSlot(locals, id - VARIABLE_USER_ID_BASE);
}

RValue* VM_EnclosingLocalCell(QJObjectBase* locals, int id) {
  for (QJObjectBase* l = locals; l != nullptr; l = l->m_pPrototype) {
    RValue* cell = VM_LocalCell(l, id);
    if (cell != nullptr && !JS_IsUnset(cell)) return cell;
  }
  return nullptr;
}

RValue* VM_ArgumentCell(VMExec* exec, int id) {
  // For example, id 0x0203 is argument 3 at depth 2. Depth 0 reads the current Argument array.
  // Otherwise the lookup goes two prototype steps up from exec->locals, then to slot 0 of those
  // locals and slot 1 of the object held there, bounded by its slot count.
  int number = id & 0xFF;
  int depth = (id >> 8) & 0xFF;
  if (depth == 0) return number < g_ArgumentCount && Argument != nullptr ? &Argument[number] : nullptr;
  QJObjectBase* locals = exec->locals;
  for (int d = 0; d < depth && locals != nullptr; ++d) locals = locals->m_pPrototype;
  if (locals == nullptr) return nullptr;
  RValue* argsCell = JS_ExistingSlot(locals, 0);
  QJObjectBase* arguments = argsCell != nullptr ? JS_ObjectOf(argsCell) : nullptr;
  RValue* listCell = JS_ExistingSlot(arguments, 1);
  QJObjectBase* list = listCell != nullptr ? JS_ObjectOf(listCell) : nullptr;
  if (list == nullptr || static_cast<uint32_t>(number) >= list->m_numSlots) return nullptr;
  return JS_ExistingSlot(list, number);
}

RValue* VM_MemberCell(QJObjectBase* obj, int id) {
  int slot = id - VARIABLE_USER_ID_BASE;
  for (QJObjectBase* o = obj; o != nullptr; o = o->m_pPrototype) {
    RValue* cell = JS_ExistingSlot(o, slot);
    if (cell != nullptr && !JS_IsUnset(cell)) return cell;
  }
  return nullptr;
}
