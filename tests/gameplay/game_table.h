#pragma once
// The game family registered alone in the function table for a test's life, so its built-ins are called by
// name as scripts reach them.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "gameplay/gameplay_lifecycle.h"
#include "support/builtin_call.h"

class GameFunctionTable {
 public:
  GameFunctionTable() {
    FINALIZE_Code_Function();
    InitGameFunctions();
  }
  ~GameFunctionTable() { FINALIZE_Code_Function(); }
  GameFunctionTable(const GameFunctionTable&) = delete;
  GameFunctionTable& operator=(const GameFunctionTable&) = delete;
};

// Calls a built-in by name on real arguments from a result preset to undefined; the result (NaN when it is
// not a real), its cell released.
inline double CallGame(const char* name, CInstance* self, CInstance* other, std::vector<double> values) {
  std::vector<RValue> cells;
  for (double v : values) cells.push_back(MakeReal(v));
  RValue result = MakeUndefined();
  if (BuiltinRoutine routine = RegisteredRoutine(name))
    routine(result, self, other, static_cast<int>(cells.size()), cells.empty() ? nullptr : cells.data());
  const double v = result.kind == VALUE_REAL ? result.val : std::nan("");
  FREE_RValue(&result);
  return v;
}

// The text result of a call on one real argument ("(not a string)" when it is not a string).
inline std::string CallGameText(const char* name, double value) {
  RValue arg = MakeReal(value);
  RValue result = MakeUndefined();
  if (BuiltinRoutine routine = RegisteredRoutine(name)) routine(result, nullptr, nullptr, 1, &arg);
  std::string text = (result.kind & 0xFFFFFF) == VALUE_STRING ? result.pRefString->get() : "(not a string)";
  FREE_RValue(&result);
  return text;
}
