// Built-in variables of the running script's arguments: argument_relative, argument[i], argument0 ...
// argument15 and argument_count.
#include "code/builtin_code_variables.h"
#include "code/code.h"
#include "code/vm.h"
#include "core/error_report.h"
#include "core/variable_builtin.h"

namespace {
// argument0 to argument15; SV_Argument keeps an index below this and sends any other to 0.
constexpr int kNamedArguments = 16;

// The cell of argument n, or null when the call did not provide it. Writes beyond the provided arguments
// would land outside the argument block, so they are dropped.
RValue* ProvidedArgument(int n) { return n >= 0 && n < g_ArgumentCount && Argument != nullptr ? &Argument[n] : nullptr; }

// out is emptied and made undefined first, so an argument not passed reads undefined without an
// error report; arrayIndex then picks an element of the argument.
bool GetNamedArgument(int n, int arrayIndex, RValue* out) {
  FREE_RValue(out);
  SetUndefinedResult(out);
  if (RValue* cell = ProvidedArgument(n)) GET_RValue(out, cell, arrayIndex);
  return true;
}

// Writing an argument that was not passed is dropped silently.
bool SetNamedArgument(int n, int arrayIndex, RValue* value) {
  if (RValue* cell = ProvidedArgument(n)) SET_RValue(cell, value, arrayIndex);
  return true;
}
}  // namespace

MX_GETVAR(GV_ArgumentRelative) {
  (void)self, (void)arrayIndex;
  // Any nonzero flag reads as 1.0, otherwise 0.0.
  SetRealResult(out, static_cast<signed char>(Argument_Relative) != 0 ? 1.0 : 0.0);
  return true;
}

// Here arrayIndex picks the argument itself; one not passed reads undefined and shows an error
// action, yet the getter still returns true.
MX_GETVAR(GV_Argument) {
  (void)self;
  RValue* cell = ProvidedArgument(arrayIndex);
  if (cell == nullptr) {
    FREE_RValue(out);
    SetUndefinedResult(out);
    Error_Show_Action("illegal access of argument, argument is not provided to script", true);
    return true;
  }
  COPY_RValue(out, cell);
  return true;
}

MX_SETVAR(SV_Argument) {
  (void)self;
  // The unsigned compare sends negatives and large indexes to 0: -1 becomes 4294967295, which is
  // not below 16, so argument 0 is written; 20 goes to 0 too.
  int n = static_cast<uint32_t>(arrayIndex) < static_cast<uint32_t>(kNamedArguments) ? arrayIndex : 0;
  if (RValue* cell = ProvidedArgument(n)) SET_RValue(cell, value, ARRAY_INDEX_NO_INDEX);
  return true;
}

// Defines a getter and setter pair for each named argument, both going through the shared helpers
// above.
#define MX_NAMED_ARGUMENT(n)                                                         \
  MX_GETVAR(GV_Argument##n) { (void)self; return GetNamedArgument(n, arrayIndex, out); } \
  MX_SETVAR(SV_Argument##n) { (void)self; return SetNamedArgument(n, arrayIndex, value); }
MX_NAMED_ARGUMENT(0)
MX_NAMED_ARGUMENT(1)
MX_NAMED_ARGUMENT(2)
MX_NAMED_ARGUMENT(3)
MX_NAMED_ARGUMENT(4)
MX_NAMED_ARGUMENT(5)
MX_NAMED_ARGUMENT(6)
MX_NAMED_ARGUMENT(7)
MX_NAMED_ARGUMENT(8)
MX_NAMED_ARGUMENT(9)
MX_NAMED_ARGUMENT(10)
MX_NAMED_ARGUMENT(11)
MX_NAMED_ARGUMENT(12)
MX_NAMED_ARGUMENT(13)
MX_NAMED_ARGUMENT(14)
MX_NAMED_ARGUMENT(15)
#undef MX_NAMED_ARGUMENT

MX_GETVAR(GV_ArgumentCount) {
  (void)self, (void)arrayIndex;
  // The count is given as a real.
  FREE_RValue(out);
  SetRealResult(out, g_ArgumentCount);
  return true;
}

// Holds 27 rows, each a name, its getter and its setter, null where a row has none; the clock rows
// use the getters from builtin_clock.cpp.
void Code_ProvideBuiltinVariables() {
  static const BuiltinVariableProvision kCodeVariables[] = {
      {"argument_relative", GV_ArgumentRelative, nullptr},
      {"argument", GV_Argument, SV_Argument},
      {"argument0", GV_Argument0, SV_Argument0},
      {"argument1", GV_Argument1, SV_Argument1},
      {"argument2", GV_Argument2, SV_Argument2},
      {"argument3", GV_Argument3, SV_Argument3},
      {"argument4", GV_Argument4, SV_Argument4},
      {"argument5", GV_Argument5, SV_Argument5},
      {"argument6", GV_Argument6, SV_Argument6},
      {"argument7", GV_Argument7, SV_Argument7},
      {"argument8", GV_Argument8, SV_Argument8},
      {"argument9", GV_Argument9, SV_Argument9},
      {"argument10", GV_Argument10, SV_Argument10},
      {"argument11", GV_Argument11, SV_Argument11},
      {"argument12", GV_Argument12, SV_Argument12},
      {"argument13", GV_Argument13, SV_Argument13},
      {"argument14", GV_Argument14, SV_Argument14},
      {"argument15", GV_Argument15, SV_Argument15},
      {"argument_count", GV_ArgumentCount, nullptr},
      {"current_time", GV_CurrentTime, nullptr},
      {"current_year", GV_CurrentYear, nullptr},
      {"current_month", GV_CurrentMonth, nullptr},
      {"current_day", GV_CurrentDay, nullptr},
      {"current_weekday", GV_CurrentWeekday, nullptr},
      {"current_hour", GV_CurrentHour, nullptr},
      {"current_minute", GV_CurrentMinute, nullptr},
      {"current_second", GV_CurrentSecond, nullptr},
  };
  // The count comes from the array's size, so adding a row needs no other change.
  Variable_BuiltIn_ProvideRows(kCodeVariables, static_cast<int>(sizeof kCodeVariables / sizeof kCodeVariables[0]));
}
