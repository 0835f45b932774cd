#pragma once
// Calls and returns of the interpreter: built-in, script, extension and function-value calls, frame pops.
#include <cstdint>

#include "code/vm_buffer.h"
#include "code/vm_exec.h"
#include "core/profile_flag.h"
#include "core/rvalue.h"

struct VMExec;
class CScript;
class QJObjectBase;

// Pops the current frame: restores the caller's code, self, other, locals and arguments, frees the callee's
// own locals and try records, releases its arguments; returns the caller's stack pointer (arguments
// removed). A base record (no saved buffer) only returns the address above it.
uint8_t* PerformReturn(uint8_t* sp, VMExec* exec);
// Switches the context to its buffer's tables and sets nextIndex from pc.
inline void VM_UseBuffer(VMExec* exec) {
  VMBuffer const* buffer = exec->buffer;
  exec->handlers = buffer->handlers;
  exec->indexOfWord = buffer->indexOfWord;
  exec->decoded = buffer->decoded;
  exec->nextIndex = exec->indexOfWord != nullptr ? exec->indexOfWord[exec->pc / 4] : 0;
}
// Enters a script: writes the frame record below the arguments and switches the context to the script's
// code; returns the new stack pointer (the frame record).
uint8_t* DoCallScript(CScript* script, int argCount, uint8_t* args, VMExec* exec, QJObjectBase* locals,
                      QJObjectBase* argumentsObject);

// Routines of higher subsystems, registered at start-up (null: not available).
// Calls extension function `id` (index - 500000); false when there is no such native function.
extern bool (*g_pVMExtensionCall)(int id, int argc, RValue* args, RValue* result);
// The profiler's node push (kind 0 a built-in, 1 a script) and pop; callers test g_bProfile first.
extern void (*g_pVMProfilePush)(int kind, int index);
extern void (*g_pVMProfilePop)();
