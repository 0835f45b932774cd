#pragma once
// Writing a built-in's result cell.
#include "core/rvalue.h"

// Releases what the result held and makes it the real `value`.
inline void Result_SetReal(RValue& result, double value) {
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.val = value;
}
