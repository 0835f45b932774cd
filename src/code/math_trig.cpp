/*
 * Trigonometry built-ins computed in single precision. Each argument is read as a float and passed
 * through the float overload of the library function. Degree variants scale the input by
 * kDegToRadF or the output by kRadToDegF. Tiny results are snapped to 0 before being widened to a
 * real. The inverse sine and cosine reject arguments outside [-1, 1], and the two fast entries
 * work in double, snapping against the widened threshold.
 */
#include "code/math_trig.h"

#include <cmath>

#include "code/builtin_result.h"
#include "code/error.h"
#include "code/math_constants.h"
#include "core/argument_getters.h"

namespace {

// Results below the snap threshold, and non-numbers, become exactly 0.
double Snap(float r) { return std::fabs(r) >= kTrigSnap ? static_cast<double>(r) : 0.0; }

bool InUnitRange(float x) { return x >= -1.0f && x <= 1.0f; }  // false for NaN

// One-argument functions: f(x * inScale) * outScale, snapped.
void Unary(RValue& result, RValue* args, float (*f)(float), float inScale, float outScale) {
  const float x = QJGetFloat(args, 0);
  // Example: sin(3.1415927f) is about -8.7e-8, below the snap, so the sine of the float pi gives
  // exactly 0. dsin(30) multiplies 30 by kDegToRadF before taking the sine.
  Result_SetReal(result, Snap(f(x * inScale) * outScale));
}

// The inverse sine and cosine report arguments outside [-1, 1] and give 0.
void Inverse(RValue& result, RValue* args, float (*f)(float), float outScale, const char* message) {
  const float x = QJGetFloat(args, 0);
  // A NaN argument fails the range test and is reported like an out-of-range one.
  if (!InUnitRange(x)) {
    Error_Show_Action(message, false);
    Result_SetReal(result, 0.0);
    return;
  }
  Result_SetReal(result, Snap(f(x) * outScale));
}

void ArcTan2(RValue& result, RValue* args, float outScale) {
  const float y = QJGetFloat(args, 0);
  const float x = QJGetFloat(args, 1);
  // atan2 takes y first, matching the argument order of the built-in.
  Result_SetReal(result, Snap(std::atan2(y, x) * outScale));
}

// Passing a float selects the float overloads, which keeps the computation in single precision.
float Sin(float x) { return std::sin(x); }
float Cos(float x) { return std::cos(x); }
float Tan(float x) { return std::tan(x); }
float ASin(float x) { return std::asin(x); }
float ACos(float x) { return std::acos(x); }
float ATan(float x) { return std::atan(x); }

constexpr const char* kArcSinError = "Error in function arcsin().";
constexpr const char* kArcCosError = "Error in function arccos().";

}  // namespace

MX_BUILTIN(F_Sin) { Unary(result, args, Sin, 1.0f, 1.0f); }
MX_BUILTIN(F_Cos) { Unary(result, args, Cos, 1.0f, 1.0f); }
MX_BUILTIN(F_Tan) { Unary(result, args, Tan, 1.0f, 1.0f); }
MX_BUILTIN(F_ArcSin) { Inverse(result, args, ASin, 1.0f, kArcSinError); }
MX_BUILTIN(F_ArcCos) { Inverse(result, args, ACos, 1.0f, kArcCosError); }
MX_BUILTIN(F_ArcTan) { Unary(result, args, ATan, 1.0f, 1.0f); }
MX_BUILTIN(F_ArcTan2) { ArcTan2(result, args, 1.0f); }
MX_BUILTIN(F_DSin) { Unary(result, args, Sin, kDegToRadF, 1.0f); }
MX_BUILTIN(F_DCos) { Unary(result, args, Cos, kDegToRadF, 1.0f); }
MX_BUILTIN(F_DTan) { Unary(result, args, Tan, kDegToRadF, 1.0f); }
MX_BUILTIN(F_DArcSin) { Inverse(result, args, ASin, kRadToDegF, kArcSinError); }
MX_BUILTIN(F_DArcCos) { Inverse(result, args, ACos, kRadToDegF, kArcCosError); }
MX_BUILTIN(F_DArcTan) { Unary(result, args, ATan, 1.0f, kRadToDegF); }
MX_BUILTIN(F_DArcTan2) { ArcTan2(result, args, kRadToDegF); }

static double SnapFast(double r) { return std::fabs(r) < kFastTrigSnap ? 0.0 : r; }

double QJZSL_sins(double x) { return SnapFast(std::sin(x)); }
double QJZSL_cos(double x) { return SnapFast(std::cos(x)); }
