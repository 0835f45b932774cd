#pragma once
// The signature of every built-in routine, below the function table (code/function_table.h) so that the floors
// under it can hold and declare routines without it.
#include "core/rvalue.h"

class CInstance;

// result, self, other, argument count, arguments (borrowed cells).
using BuiltinRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Declares or defines a built-in routine with the standard parameter names.
#define MX_BUILTIN(name)                                                                                  \
  void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self,                            \
            [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)
