/*
 * Vector helpers for 2D and 3D points. Distances, directions, length-direction projections and
 * normalised dot products work in single precision, while the plain dot products use doubles.
 * Directions are in degrees on a y-down screen, so the y projection negates the angle. The fast
 * entries for compiled scripts call the same helpers, so both paths give identical float results
 * widened to real.
 */
#include "code/math_vector.h"

#include <cmath>

#include "code/builtin_result.h"
#include "code/math_constants.h"
#include "core/argument_getters.h"

namespace {

// Degrees counterclockwise on a screen whose y axis points down: right 0, up 90, left 180, down 270.
float PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  if (dx == 0.0f) {
    if (dy > 0.0f) return 270.0f;
    if (dy < 0.0f) return 90.0f;
    return 0.0f;
  }
  const float a = std::atan2(dy, dx) * kRadToDegF;
  // atan2 of y-down deltas is negative for points above the start. Negating maps (0,0)->(1,-1) to
  // 45, and 360 - a maps (0,0)->(1,1), where a is 45, to 315, keeping results in [0, 360).
  return a > 0.0f ? 360.0f - a : -a;
}

// A product whose fractional part is below the snap threshold becomes its whole part.
float SnapLength(float product) {
  const float whole = std::trunc(product);
  // Only a fraction just above the whole part is dropped. lengthdir_x(10, 90) is about -4.4e-7 and
  // becomes zero, while 4.99999 stays as it is.
  return std::fabs(product - whole) < kLengthDirSnap ? whole : product;
}

float LengthDirX(float len, float dir) { return SnapLength(len * std::cos(dir * kDegToRadF)); }
float LengthDirY(float len, float dir) { return SnapLength(len * std::sin(dir * -kDegToRadF)); }

// Reads `n` arguments as floats.
void ReadFloats(RValue* args, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = QJGetFloat(args, i);
}

void ReadReals(RValue* args, double* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = QJGetReal(args, i);
}

}  // namespace

MX_BUILTIN(F_PointDistance) {
  float v[4];
  ReadFloats(args, v, 4);
  const float dx = v[2] - v[0];
  const float dy = v[3] - v[1];
  Result_SetReal(result, std::sqrt(dx * dx + dy * dy));
}

MX_BUILTIN(F_PointDistance_3D) {
  float v[6];
  ReadFloats(args, v, 6);
  const float dx = v[3] - v[0];
  const float dy = v[4] - v[1];
  const float dz = v[5] - v[2];
  Result_SetReal(result, std::sqrt(dx * dx + dy * dy + dz * dz));
}

MX_BUILTIN(F_PointDirection) {
  float v[4];
  ReadFloats(args, v, 4);
  Result_SetReal(result, PointDirection(v[0], v[1], v[2], v[3]));
}

MX_BUILTIN(F_LengthDirX) {
  float v[2];
  ReadFloats(args, v, 2);
  Result_SetReal(result, LengthDirX(v[0], v[1]));
}

MX_BUILTIN(F_LengthDirY) {
  float v[2];
  ReadFloats(args, v, 2);
  Result_SetReal(result, LengthDirY(v[0], v[1]));
}

MX_BUILTIN(F_DotProduct) {
  double v[4];
  ReadReals(args, v, 4);
  Result_SetReal(result, v[0] * v[2] + v[1] * v[3]);
}

MX_BUILTIN(F_DotProduct_3D) {
  double v[6];
  ReadReals(args, v, 6);
  Result_SetReal(result, v[0] * v[3] + v[1] * v[4] + v[2] * v[5]);
}

// A zero-length vector gives a non-number.
MX_BUILTIN(F_DotProduct_Normalised) {
  float v[4];
  ReadFloats(args, v, 4);
  const float dot = v[0] * v[2] + v[1] * v[3];
  // Example: (3, 4) and (6, 8) give 50 * (1/5) * (1/10) = 1.
  const float inv1 = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1]);
  const float inv2 = 1.0f / std::sqrt(v[2] * v[2] + v[3] * v[3]);
  Result_SetReal(result, dot * inv1 * inv2);
}

MX_BUILTIN(F_DotProduct_3D_Normalised) {
  float v[6];
  ReadFloats(args, v, 6);
  const float dot = v[0] * v[3] + v[1] * v[4] + v[2] * v[5];
  const float inv1 = 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const float inv2 = 1.0f / std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
  Result_SetReal(result, dot * inv1 * inv2);
}

// The signed difference from b to a in [-180, 180). Registered with one argument; reads two.
MX_BUILTIN(F_MathAngleDifference) {
  const float a = QJGetFloat(args, 0);
  const float b = QJGetFloat(args, 1);
  // The inner fmod keeps a - b within (-360, 360), so adding 540 makes it positive before the
  // outer fmod. Example: a = 10, b = 350 gives -340, then 200, then 20.
  Result_SetReal(result, std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f);
}

// These call the same float helpers as the built-ins and widen the float result to double.
double QJZSL_point_direction(float x1, float y1, float x2, float y2) { return PointDirection(x1, y1, x2, y2); }
double QJZSL_lengthdir_x(float len, float dir) { return LengthDirX(len, dir); }
double QJZSL_lengthdir_y(float len, float dir) { return LengthDirY(len, dir); }
