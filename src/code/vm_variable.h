#pragma once
// Variable references of the interpreter's pushes and stores: the operand's decoding and the reads and
// writes by instance type.
#include <cstdint>

#include "core/rvalue.h"

struct VMExec;
class QJObjectBase;

// Operand bits: 0-27 the id, 28 (int32 stores) clear flag bit 1 of the value, 29 the instance is the
// immediate, 30 add 100000 to the instance, 31 no array index.
struct VMVarRef {
  int32_t id;
  int32_t index;
  int32_t instance;
  bool clearFlag;
  bool instanceFromStack;  // the instance was taken from the stack, not named by the word
};

// A stack member or element access whose instance came from the stack: the values it would take next were
// never checked to be there, so it is refused with the interpreter's error (true then).
bool VM_RefuseStackInstance(VMExec* exec, VMVarRef const& ref, char const* what);

// Instance types the interpreter adds to the target codes of variable access.
enum : int32_t {
  VM_TARGET_STACK_MEMBER = -9,
  VM_TARGET_STACK_ELEMENT = -10,
  VM_TARGET_LOCAL_OR_SELF = -8,
  VM_TARGET_ENCLOSING_LOCAL = -12,
  VM_TARGET_ARGUMENT = -13,
  VM_TARGET_NONE = -14,
};

// Decodes the reference, taking the index and then the instance from the stack where the operand says so.
uint8_t* VM_DecodeVarRef(uint32_t word, uint8_t const* operand, uint8_t* sp, VMVarRef* ref);
// The variable's name for messages (scope: the instance type).
const char* VM_VariableName(VMExec* exec, int scope, int id);
// The object name for messages: self's object for -1, else the target's.
const char* VM_ObjectName(VMExec* exec, int target);

// The cell of local slot (id - 100000) of a locals object, null when it has none (never made).
RValue* VM_LocalCell(QJObjectBase* locals, int id);
// The cell of the first locals object along the enclosing chain (prototype links) whose slot holds a value.
RValue* VM_EnclosingLocalCell(QJObjectBase* locals, int id);
// The argument cell of a -13 reference (number in bits 0-7, depth in bits 8-15), null when out of reach.
RValue* VM_ArgumentCell(VMExec* exec, int id);
// The member cell of a -9 reference: the object's slot, then along its prototypes; null when absent.
RValue* VM_MemberCell(QJObjectBase* obj, int id);
