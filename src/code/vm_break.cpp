// The break instruction. Stops for the debugger come with breakpoints; a single-step stop still runs the
// instruction it was executed in place of.
#include "code/vm_exec.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"

uint8_t* DoBreak(uint32_t, uint8_t* sp, uint8_t*, VMExec* exec, bool) {
  uint32_t real = VM_Read<uint32_t>(exec->code + exec->instrOffset);
  if (real >= VM_BREAK_WORD) return sp;
  return g_instructions[VM_Opcode(real)](real, sp, exec->code + exec->instrOffset + 4, exec);
}
