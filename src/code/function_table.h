#pragma once
// The built-in function table row and the signature of every built-in routine.
#include <cstddef>
#include <cstdint>

#include "core/rvalue.h"

class CInstance;

// result, self, other, argument count, arguments (borrowed cells).
using BuiltinRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The name field holds the longest registered name (64 characters) and its terminator.
constexpr int BUILTIN_NAME_FIELD = 80;

struct BuiltinFunctionEntry {
  char name[BUILTIN_NAME_FIELD];
  BuiltinRoutine routine;
  int32_t argc;    // -1: any number
  int32_t flag;    // kept, never acted on
  int32_t unused;  // -1 at registration
};
static_assert(BUILTIN_NAME_FIELD >= 65);
static_assert(offsetof(BuiltinFunctionEntry, name) == 0 &&
              offsetof(BuiltinFunctionEntry, routine) == BUILTIN_NAME_FIELD &&
              offsetof(BuiltinFunctionEntry, argc) == BUILTIN_NAME_FIELD + 8 &&
              offsetof(BuiltinFunctionEntry, flag) == BUILTIN_NAME_FIELD + 12 &&
              offsetof(BuiltinFunctionEntry, unused) == BUILTIN_NAME_FIELD + 16);
