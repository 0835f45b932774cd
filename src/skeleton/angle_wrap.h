#pragma once
// Angle wrapping shared by the constraints and the timelines.
#include "core/float_to_int.h"
#include "skeleton/extension.h"

// Brings degrees into -180..180 for |r| below 16384 turns: the quotient is single precision, the sum double.
// A NaN or huge r goes through the project's checked truncation instead of an undefined cast.
inline float spWrapDegrees(float r) {
  float turns = r / 360;
  return static_cast<float>(r - (16384.0 - static_cast<double>(DoubleToInt64(16384.499999999996 - turns))) * 360.0);
}

// Brings radians into -pi..pi (NaN is moved like a value below -pi).
inline float spWrapRadians(float r) {
  if (r > SP_PI) return r - SP_PI2;
  if (!(r >= -SP_PI)) return r + SP_PI2;
  return r;
}
