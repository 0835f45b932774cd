// The breakpoint table and the break instruction.
#include "code/error.h"
#include "code/vm.h"
#include "code/vm_decode.h"
#include "code/vm_exec.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_stack.h"
#include "core/rvalue.h"

// 256 slots, of which only the first kSearchedBreakpoints are ever searched or assigned.
// ResetBreakpoints, WriteBreakpointsToMemory and ClearBreakpointsFromMemory walk all of them.
VMBreakpoint VM::m_breakpoints[VM::kBreakpoints];
bool g_DebuggerRestartingGame = false;
bool g_fVMBreakConditions = true;
// Evaluates a breakpoint's condition bytes to a number and sets *failed when the evaluation goes
// wrong.
double (*g_pVMBreakCondition)(uint8_t const* condition, int32_t length, bool* failed) = nullptr;
void (*g_pVMDebuggerMessageLoop)() = nullptr;
void (*g_pVMProfilePause)(bool pause) = nullptr;

// Pins the table layout that the search loops rely on: the last slot is never handed out.
static_assert(VM::kBreakpoints == 256 && VM::kSearchedBreakpoints == 255);

namespace {
// A slot is free when it holds the free marker or a null address (a slot never used).
bool Used(VMBreakpoint const& b) { return b.address != VM_FREE_BREAKPOINT && b.address != nullptr; }
}  // namespace

void VM::ResetBreakpoints() {
  for (VMBreakpoint& b : m_breakpoints) b = VMBreakpoint{0, VM_FREE_BREAKPOINT, 0, nullptr};
}

VMBreakpoint* VM::GetBreakpoint(uint32_t* address) {
  for (int i = 0; i < kSearchedBreakpoints; ++i)
    if (m_breakpoints[i].address == address) return &m_breakpoints[i];
  return nullptr;
}

// A second breakpoint at the same address is ignored, and a full table silently drops the request.
// The word saved is whatever sits at the address now; it is put back when breakpoints are cleared
// from memory.
void VM::SetBreakpoint(uint32_t* address, uint32_t conditionLength, uint8_t* condition) {
  if (GetBreakpoint(address) != nullptr) return;
  for (int i = 0; i < kSearchedBreakpoints; ++i) {
    VMBreakpoint& b = m_breakpoints[i];
    if (b.address != VM_FREE_BREAKPOINT && b.address != nullptr) continue;  // null: never used
    b.address = address;
    b.conditionLength = static_cast<int32_t>(conditionLength);
    b.condition = condition;
    b.savedWord = VM_Read<uint32_t>(reinterpret_cast<uint8_t*>(address));
    return;
  }
}

void VM::ClearBreakpoint(uint32_t* address) {
  if (VMBreakpoint* b = GetBreakpoint(address)) *b = VMBreakpoint{0, VM_FREE_BREAKPOINT, 0, nullptr};
}

void VM::WriteBreakpointsToMemory() {
  // While the debugger restarts the game, no break words are written into the code.
  if (g_DebuggerRestartingGame) return;
  for (VMBreakpoint& b : m_breakpoints) {
    if (!Used(b)) continue;
    VM_Write(reinterpret_cast<uint8_t*>(b.address), VM_BREAKPOINT_WORD);
    g_vmBreakpointsInCode = true;
  }
}

// The saved instruction words go back into the code, and the global flag is cleared.
void VM::ClearBreakpointsFromMemory() {
  for (VMBreakpoint& b : m_breakpoints)
    if (Used(b)) VM_Write(reinterpret_cast<uint8_t*>(b.address), b.savedWord);
  g_vmBreakpointsInCode = false;
}

namespace {

// Whether a breakpoint at the instruction just executed stops: no record or no condition always stops; a
// condition stops when it fails or evaluates above 0.5.
bool Stops(VMExec* exec) {
  if (!g_fVMBreakConditions) return true;
  // pc has already moved past the break word, so the breakpoint's address is 4 bytes back.
  VMBreakpoint* b = VM::GetBreakpoint(reinterpret_cast<uint32_t*>(exec->code + exec->pc - 4));
  if (b == nullptr || b->condition == nullptr || g_pVMBreakCondition == nullptr) return true;
  bool failed = false;
  double value = g_pVMBreakCondition(b->condition, b->conditionLength, &failed);
  Code_Error_Occured = false;
  return failed || value > 0.5;
}

}  // namespace

// An immediate of 0xFFFF checks the array index on top of the stack without popping it. Any other
// non-zero immediate does nothing, and 0 is a breakpoint hit.
uint8_t* DoBreak(uint32_t word, uint8_t* sp, uint8_t*, VMExec* exec, bool rewind) {
  uint32_t immediate = word & 0xFFFF;
  if (immediate == 0xFFFF) {
    int32_t index = VM_Read<int32_t>(sp);
    if (index < 0)
      VMError(exec, "Array index must be positive");
    else if (index >= ARRAY_ROW_STRIDE)
      VMError(exec, "Array index must be < %d", ARRAY_ROW_STRIDE);
    return sp;
  }
  if (immediate != 0) return sp;
  bool stop = Stops(exec);
  if (stop && g_pVMProfilePause != nullptr) g_pVMProfilePause(true);
  // Rewinding puts pc back on the break word, so the original instruction is fetched from there
  // once the breakpoints are cleared.
  if (rewind) exec->pc -= 4;
  // The real instruction words must be back in the code both for the debugger loop and for the
  // execution that follows.
  VM::ClearBreakpointsFromMemory();
  if (stop && g_pVMDebuggerConnected != nullptr && g_pVMDebuggerConnected() && g_pVMDebuggerMessageLoop != nullptr)
    g_pVMDebuggerMessageLoop();
  // The original instruction runs in place of the break word: pc first moves past its full length,
  // and its operand starts 4 bytes after the word.
  uint8_t* at = exec->code + exec->pc;
  uint32_t real = VM_Read<uint32_t>(at);
  exec->pc += VM_InstructionLength(real);
  g_pCurrentExec = exec;
  sp = g_instructions[VM_Opcode(real)](real, sp, at + 4, exec);
  g_pCurrentExec = exec;
  // The break words go back in only after that instruction has run.
  VM::WriteBreakpointsToMemory();
  return sp;
}
