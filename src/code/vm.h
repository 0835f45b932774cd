#pragma once
// The bytecode interpreter: its entry, the two execution loops and the debug-line lookups, with the global
// argument registers.
#include <cstddef>
#include <cstdint>

#include "code/running_code.h"
#include "code/vm_exec.h"

class CCode;
class QJObjectBase;
class VMBuffer;
struct RValue;

// One statement of the debug information: bytecode offset and character position in the source text.
struct VMDebugInfo {
  int32_t offset;
  int32_t position;
};

// The address of a free breakpoint record.
inline uint32_t* const VM_FREE_BREAKPOINT = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(0xFFFFFFFFu));

// A breakpoint: the word it covers, its address (VM_FREE_BREAKPOINT when free) and its condition's bytecode.
struct VMBreakpoint {
  uint32_t savedWord;
  uint32_t* address;
  int32_t conditionLength;
  uint8_t* condition;
};
static_assert(sizeof(VMBreakpoint) == 32 && offsetof(VMBreakpoint, address) == 8 &&
              offsetof(VMBreakpoint, conditionLength) == 16 && offsetof(VMBreakpoint, condition) == 24);
static_assert(sizeof(VMDebugInfo) == 8);

class VM {
 public:
  static constexpr int kBreakpoints = 256;
  // Searches and free-slot lookups cover the first 255 records; patching, restoring and resetting all 256.
  static constexpr int kSearchedBreakpoints = 255;
  static VMBreakpoint m_breakpoints[kBreakpoints];
  static void SetBreakpoint(uint32_t* address, uint32_t conditionLength, uint8_t* condition);
  static void ClearBreakpoint(uint32_t* address);
  static VMBreakpoint* GetBreakpoint(uint32_t* address);
  static void WriteBreakpointsToMemory();
  static void ClearBreakpointsFromMemory();
  static void ResetBreakpoints();

  // Runs the bytecode of a code block for self and other; the eighth argument is not used. result may be null
  // (else it receives the value left on top, released first); locals may be null (a fresh locals object is
  // made and freed); the arguments are copied bitwise (the caller keeps them). argumentsObject goes to slot 0
  // of the locals object while the script collector is on.
  static void Exec(CCode* code, QJObjectBase* self, QJObjectBase* other, RValue* result, QJObjectBase* locals,
                   int argCount, RValue* args, int flag, QJObjectBase* argumentsObject);
  // The loops over a prepared context: through the buffer's handler table, or through g_instructions with
  // single stepping while a debugger is connected.
  static void ExecRelease(VMExec& exec, RValue* result);
  static void ExecDebug(VMExec& exec, RValue* result, bool freeLocals);
  // Start-up: resets the breakpoints. Quit does nothing.
  static void Init();
  static void Quit();
  // The statement holding the bytecode offset, or null.
  static VMDebugInfo* DebugInfo(VMBuffer* debugInfo, int offset);
  // The text of the statement's source line; "<unknown source line>" for a null entry.
  static const char* DebugLine(VMDebugInfo* info, const char* source);
  // The statement's 1-based line number, -1 when unknown; optionally a source name (malloc'd, freed by the
  // caller) or null.
  static int DebugLineNumber(VMDebugInfo* info, const char* source, char** name);
};

// The current argument values and their count.
extern RValue* Argument;
extern int g_ArgumentCount;
// Print each script the interpreter enters ("-trace").
extern bool g_fVMTrace;
// Whether a remote debugger is connected (the networking subsystem registers its test; null: never).
extern bool (*g_pVMDebuggerConnected)();
// The context whose handler catches the pending script exception, and the stack position it resumes at.
extern VMExec* g_caughtExec;
extern uint8_t* g_pExceptionSP;
// Single stepping: the requested step (0 into, 1 over, 2 out, -1 none), a pending stop request, and where
// the step started.
extern int g_DebugStepType;
extern bool g_DoSingleStep;
extern const void* g_SingleStepCurrentScript;
extern int g_SingleStepCurrentLine;
extern int g_SingleStepRetCount;
// The debugger is restarting the game: breakpoints are not written into the code.
extern bool g_DebuggerRestartingGame;
// Break conditions are evaluated (the current engine generation; the loader clears it for legacy games).
extern bool g_fVMBreakConditions;
// Routines of the debugger and the profiler, registered at start-up (null: not available): the break
// condition's evaluation (a real; *failed when it raised an error), the message loop that holds a stopped
// program, and the profiler's pause.
extern double (*g_pVMBreakCondition)(uint8_t const* condition, int32_t length, bool* failed);
extern void (*g_pVMDebuggerMessageLoop)();
extern void (*g_pVMProfilePause)(bool pause);
