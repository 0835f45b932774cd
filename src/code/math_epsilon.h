#pragma once
// The math epsilon: reals that differ by no more than it compare equal throughout the runtime.
#include "code/function_table.h"

inline constexpr double kDefaultMathEpsilon = 1e-10;
extern double g_ZSLMathEpsilon;

// The compiled code's value hook: called with slot 1 and a pointer to the new epsilon when it changes.
// Null until the compiled-code entry points install it.
using SetLLVMVarHook = void (*)(int slot, void* value);
extern SetLLVMVarHook g_pSetLLVMVar;

MX_BUILTIN(F_MathSetEpsilon);
MX_BUILTIN(F_MathGetEpsilon);
