#pragma once
// Frame pops of the interpreter.
#include <cstdint>

struct VMExec;

// Pops the current frame: restores the caller's code, self, other, locals and arguments, frees the callee's
// own locals and try records, releases its arguments; returns the caller's stack pointer (arguments
// removed). A base record (no saved buffer) only returns the address above it.
uint8_t* PerformReturn(uint8_t* sp, VMExec* exec);
// Switches the context to a buffer's tables and sets nextIndex from pc.
void VM_UseBuffer(VMExec* exec);
