#pragma once
// Value cells of further kinds for built-in tests (builtin_call.h has reals, int64 and undefined).
#include "core/rvalue.h"

// A string cell with its own holder; the test releases it.
inline RValue MakeString(const char* text) {
  RValue v{};
  v.kind = VALUE_UNDEFINED;
  QJCreateString(&v, text);
  return v;
}

inline RValue MakeInt32(int32_t i) {
  RValue v{};
  v.kind = VALUE_INT32;
  v.v32 = i;
  return v;
}
