#pragma once
// Calling built-in routines from tests: argument lists, a preset undefined result, and cleanup.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "code/function_table.h"
#include "core/argument_getters.h"
#include "core/rvalue.h"
#include "support/value_cells.h"

// Owns argument cells for the duration of a test and releases them at the end.
class ArgList {
 public:
  ArgList() = default;
  ArgList(std::initializer_list<RValue> values) : cells_(values) {}
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;
  ~ArgList() {
    for (RValue& v : cells_) FREE_RValue(&v);
  }
  RValue* data() { return cells_.empty() ? nullptr : cells_.data(); }
  int size() const { return static_cast<int>(cells_.size()); }
  RValue& operator[](int i) { return cells_[i]; }

 private:
  std::vector<RValue> cells_;
};

// The routine registered under `name` (a test failure and null when there is none).
inline BuiltinRoutine RegisteredRoutine(const char* name) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  BuiltinRoutine routine = nullptr;
  const char* found = nullptr;
  int argc = 0;
  int flag = 0;
  if (index >= 0) Code_Function_GET_the_function(index, &found, &routine, &argc, &flag);
  return routine;
}

// Calls the built-in registered under `name` as a script does: the current built-in is noted (so argument
// errors name it) and the result starts undefined. The arguments are released afterwards; the caller
// releases the result (undefined, with a test failure, when there is no such built-in).
inline RValue CallByName(const char* name, std::vector<RValue>& args) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  RValue result = MakeUndefined();
  if (index >= 0) {
    g_pFunction = &the_functions[index];
    the_functions[index].routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    g_pFunction = nullptr;
  }
  for (RValue& a : args) FREE_RValue(&a);
  return result;
}

// Calls `routine` with a result preset to undefined; the caller releases the result.
inline RValue CallBuiltin(BuiltinRoutine routine, ArgList& args) {
  RValue result = MakeUndefined();
  routine(result, nullptr, nullptr, args.size(), args.data());
  return result;
}

// The real result of a call on real arguments.
inline double CallReal(BuiltinRoutine routine, std::initializer_list<double> values) {
  ArgList args;
  std::vector<RValue> cells;
  for (double v : values) cells.push_back(MakeReal(v));
  RValue result = MakeUndefined();
  routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.empty() ? nullptr : cells.data());
  const double v = result.val;
  FREE_RValue(&result);
  return v;
}

// Calls the built-in registered under `name` with self, other and the arguments, from a result preset to
// undefined; the caller releases the result. A name that is not registered fails the test and gives undefined.
inline RValue CallByName(const char* name, CInstance* self, CInstance* other, ArgList& args) {
  RValue result = MakeUndefined();
  if (BuiltinRoutine routine = RegisteredRoutine(name)) routine(result, self, other, args.size(), args.data());
  return result;
}

// Argument cells holding the reals.
inline std::vector<RValue> RealCells(const std::vector<double>& values) {
  std::vector<RValue> cells;
  for (double v : values) cells.push_back(MakeReal(v));
  return cells;
}

// The real answer of the built-in registered under `name` called on real arguments; `missing`, with a test
// failure, when the answer is no real.
inline double CallNumByName(const char* name, std::vector<double> values, double missing) {
  std::vector<RValue> args = RealCells(values);
  RValue result = CallByName(name, args);
  const bool real = KindOf(&result) == VALUE_REAL;
  EXPECT_TRUE(real) << name;
  const double v = real ? result.val : missing;
  FREE_RValue(&result);
  return v;
}

// The real answer of the built-in registered under `name` called on real arguments, or NaN when it answers
// anything else (many built-ins answer nothing in some cases).
inline double CallRealOrNaN(const char* name, std::vector<double> values = {}) {
  std::vector<RValue> args = RealCells(values);
  RValue result = CallByName(name, args);
  const double v = KindOf(&result) == VALUE_REAL ? result.val : std::nan("");
  FREE_RValue(&result);
  return v;
}

// Calls the built-in registered under `name` for its effect; its answer must stay undefined.
inline void CallForEffect(const char* name, std::vector<RValue> args) {
  RValue result = CallByName(name, args);
  EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
  FREE_RValue(&result);
}
