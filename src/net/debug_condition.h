#pragma once
// The debugger's evaluation of a breakpoint condition.
#include <cstdint>

// Runs the condition's bytecode in the current context's self, other and locals through the debug loop with
// errors suppressed and returns the value it leaves as a real (0 when none). A failure sets
// Code_Error_Occured and *failed. The interpreter's break instruction takes this routine through
// g_pVMBreakCondition.
double Debug_ExecuteBreakCondition(uint8_t const* condition, int32_t length, bool* failed);
