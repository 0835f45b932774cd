#pragma once
// Operand-stack access. The stack grows towards lower addresses and is packed (an 8-byte item may lie on a
// 4-byte boundary), so every item is read and written with memcpy.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "code/vm_exec.h"
#include "core/rvalue.h"

// The stack block's first page size; the block doubles each time it grows.
constexpr int VM_STACK_SIZE = 16384;
static_assert(VM_STACK_SIZE == 16384);

template <typename T>
inline T VM_Read(uint8_t const* at) {
  T value;
  memcpy(&value, at, sizeof value);
  return value;
}
template <typename T>
inline void VM_Write(uint8_t* at, T const& value) {
  memcpy(at, &value, sizeof value);
}
template <typename T>
inline uint8_t* VM_PushItem(uint8_t* sp, T const& value) {
  sp -= sizeof(T);
  memcpy(sp, &value, sizeof(T));
  return sp;
}
template <typename T>
inline T VM_PopItem(uint8_t** sp) {
  T value;
  memcpy(&value, *sp, sizeof value);
  *sp += sizeof value;
  return value;
}

// Makes room for `bytes` more below sp: grows the stack block (moving frame, Argument and the context's
// arguments with it) while fewer than bytes + 1024 lie between sp and the block's start.
// Returns sp in the (possibly new) block.
uint8_t* VM_EnsureStackGrowing(VMExec* exec, uint8_t* sp, int bytes);
inline uint8_t* VM_EnsureStack(VMExec* exec, uint8_t* sp, int bytes) {
  if (sp - exec->stackBase >= static_cast<ptrdiff_t>(bytes) + 1024) return sp;
  return VM_EnsureStackGrowing(exec, sp, bytes);
}
// Doubles the stack block; returns sp moved to the new block.
uint8_t* VM_GrowStack(VMExec* exec, uint8_t* sp);

// Pushes a copy of a value with the copy rules of values (references taken, the object write barrier).
uint8_t* VM_PushValueCopy(uint8_t* sp, RValue const* value);
