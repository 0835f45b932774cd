// Built-in variables of the running script's arguments: argument_relative, argument[i], argument0 ...
// argument15 and argument_count.
#include "code/code.h"
#include "code/vm.h"
#include "core/builtin_variables_global.h"
#include "core/error_report.h"

namespace {
// These are argument0 to argument15; the setter of argument[i] maps any other index to argument 0.
constexpr int kNamedArguments = 16;

// The cell of argument n, or null when the call did not provide it. Writes beyond the provided arguments
// would land outside the argument block, so they are dropped.
RValue* ProvidedArgument(int n) { return n >= 0 && n < g_ArgumentCount && Argument != nullptr ? &Argument[n] : nullptr; }

bool GetNamedArgument(int n, int arrayIndex, RValue* out) {
  // Out is released and made undefined first, so an argument the call did not give reads as
  // undefined with no error. arrayIndex picks an element of the argument.
  FREE_RValue(out);
  SetUndefinedResult(out);
  if (RValue* cell = ProvidedArgument(n)) GET_RValue(out, cell, arrayIndex);
  return true;
}

bool SetNamedArgument(int n, int arrayIndex, RValue* value) {
  if (RValue* cell = ProvidedArgument(n)) SET_RValue(cell, value, arrayIndex);
  return true;
}
}  // namespace

MX_GETVAR(GV_ArgumentRelative) {
  (void)self, (void)arrayIndex;
  // Only the low byte of Argument_Relative is tested: any nonzero byte gives 1.
  SetRealResult(out, static_cast<signed char>(Argument_Relative) != 0 ? 1.0 : 0.0);
  return true;
}

MX_GETVAR(GV_Argument) {
  (void)self;
  // Here arrayIndex is the argument number, with no limit of 16. A missing argument reads as
  // undefined and raises an error.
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
  // Indexes outside 0..15, negative ones included through the unsigned compare, write argument 0:
  // argument[20] = v sets argument0.
  int n = static_cast<uint32_t>(arrayIndex) < static_cast<uint32_t>(kNamedArguments) ? arrayIndex : 0;
  if (RValue* cell = ProvidedArgument(n)) SET_RValue(cell, value, ARRAY_INDEX_NO_INDEX);
  return true;
}

// Each N gets a getter and a setter that pass arrayIndex through as the element to read or write.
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
  FREE_RValue(out);
  // The count is written as a real, after releasing what out held.
  SetRealResult(out, g_ArgumentCount);
  return true;
}
