#pragma once
// The debugger's evaluation of watches and breakpoint conditions.
#include <cstdint>

struct RValue;

// Runs the bytecode with errors suppressed in the current context's self, other and locals (the global
// object when no code is running) through the debug loop: false when the code check refuses it or it raised
// an error; `result` (released first) receives the value it left, undefined when none.
bool Debug_ExecuteCode(uint8_t const* code, int32_t length, RValue* result);

// A breakpoint condition: the value it leaves as a real (0 when none). A failure sets Code_Error_Occured and
// *failed. The interpreter's break instruction takes this routine through g_pVMBreakCondition.
double Debug_ExecuteBreakCondition(uint8_t const* condition, int32_t length, bool* failed);
