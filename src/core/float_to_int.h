#pragma once
// Explicit double-to-integer truncation. A plain C++ cast is undefined for NaN and out-of-range values;
// these give the integer "indefinite" value instead (INT64_MIN / INT32_MIN), which is what the hardware
// truncation instruction produces and what the value code's callers rely on.
#include <cmath>
#include <cstdint>

inline int64_t DoubleToInt64(double d) {
  // The range check is written so that NaN fails it.
  if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
  return INT64_MIN;
}

inline int32_t DoubleToInt32(double d) {
  if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
  return INT32_MIN;
}

// Truncation to 64 bits, keeping the low 32 bits (the wrap-around narrowing of the argument getters).
inline int32_t DoubleToInt32Wrap(double d) { return static_cast<int32_t>(static_cast<uint32_t>(DoubleToInt64(d))); }
