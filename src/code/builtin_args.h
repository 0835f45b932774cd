#pragma once
// Reading the arguments of built-ins that do not test their argument count themselves: an argument the
// call did not pass is absent, never read from beyond the argument array. An absent number is 0; an
// absent value is undefined (so an absent text is refused by the getter like a passed undefined).
#include <cstdint>

#include "core/argument_getters.h"
#include "core/rvalue.h"

// The argument cell i, or the shared undefined value when the call passed fewer.
inline RValue* ArgValue(int argc, RValue* args, int i) {
  return i < argc ? &args[i] : const_cast<RValue*>(&g_undefined);
}

inline int32_t ArgInt32(int argc, RValue* args, int i) { return i < argc ? QJGetInt32(args, i) : 0; }

inline double ArgReal(int argc, RValue* args, int i) { return i < argc ? QJGetReal(args, i) : 0.0; }

inline float ArgFloat(int argc, RValue* args, int i) { return i < argc ? QJGetFloat(args, i) : 0.0f; }

// An absent flag is false.
inline bool ArgBool(int argc, RValue* args, int i) { return i < argc && QJGetBool(args, i); }

// The text of argument i through QJGetString; an absent one is read as undefined at its own position, so
// the refusal names the right argument.
const char* ArgString(int argc, RValue* args, int i);
