#pragma once
// Shared conversions of the built-in variable accessors: how results are written and how an assigned value
// becomes a number, a rounded integer, a truth value or a slot index.
#include <cmath>
#include <cstdint>

#include "core/float_to_int.h"
#include "core/rvalue.h"
#include "core/rvalue_conversions.h"

class CInstance;

// Getter and setter definitions with the registry's accessor shape.
#define MX_GETVAR(name) bool name(CInstance* self, int arrayIndex, RValue* out)
#define MX_SETVAR(name) bool name(CInstance* self, int arrayIndex, RValue* value)

// Overwrites the result's kind and payload with a real (flags 0), without releasing what it held.
inline void SetRealResult(RValue* out, double d) {
  out->kind = VALUE_REAL;
  out->flags = 0;
  out->val = d;
}
// A getter's real or flag result (1.0 / 0.0); true, as every getter returns.
inline bool ResultReal(RValue* out, double d) {
  SetRealResult(out, d);
  return true;
}
inline bool ResultFlag(RValue* out, bool flag) { return ResultReal(out, flag ? 1.0 : 0.0); }

inline void SetUndefinedResult(RValue* out) {
  out->kind = VALUE_UNDEFINED;
  out->flags = 0;
  out->v64 = 0;
}
// Releases what the result held, then makes it a new string holding a copy of text (null gives "").
inline void SetStringResult(RValue* out, char const* text) {
  FREE_RValue(out);
  SetUndefinedResult(out);
  QJCreateString(out, text != nullptr ? text : "");
}

// The assigned number: the payload of a real, else the value's conversion (which stops on what it refuses).
inline double AssignedNumber(RValue* value) { return REAL_RValue(value); }

// Nearest integer, ties to even, as a signed 32-bit integer; NaN and out-of-range give INT32_MIN.
inline int32_t RoundedInt(double d) { return DoubleToInt32(std::nearbyint(d)); }
inline int32_t Rounded(RValue* value) { return RoundedInt(AssignedNumber(value)); }
// Truth by rounding: the rounded number is above 0 (0.5 is false, every negative number is false).
inline bool TruthByRounding(RValue* value) { return Rounded(value) > 0; }
// The assigned number narrowed to single precision.
inline float SinglePrecision(RValue* value) { return static_cast<float>(AssignedNumber(value)); }

// Slot of the eight legacy backgrounds and views: 0..7 as given, anything else (negative, no index, 8 or
// more) slot 0.
inline int LegacySlot(int arrayIndex) { return static_cast<uint32_t>(arrayIndex) < 8u ? arrayIndex : 0; }
