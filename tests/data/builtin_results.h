#pragma once
// Calling file and ini built-ins with argument values and reading their results.
#include <initializer_list>
#include <string>

#include "data/buffer_test_support.h"

// The result of a call (released by the caller).
inline RValue CallWith(BuiltinRoutine routine, std::initializer_list<RValue> values) {
  ArgList args(values);
  return CallBuiltin(routine, args);
}

// The text result of a call ("<kind N>" when it set no string).
inline std::string TextResult(BuiltinRoutine routine, std::initializer_list<RValue> values) {
  RValue r = CallWith(routine, values);
  std::string s = TextOf(r);
  FREE_RValue(&r);
  return s;
}

// The real result of a call, or -999 when it set none.
inline double RealResult(BuiltinRoutine routine, std::initializer_list<RValue> values) {
  RValue r = CallWith(routine, values);
  const double v = KindOf(&r) == VALUE_REAL ? r.val : -999;
  FREE_RValue(&r);
  return v;
}
