/*
 * Double-precision elementary built-ins: each reads its arguments with QJGetReal and writes a real
 * result. The fast entries at the end reuse the same helpers, so compiled and interpreted calls
 * agree.
 */
#include "code/math_elementary.h"

#include <cmath>
#include <cstdint>

#include "code/builtin_result.h"
#include "code/error.h"
#include "code/math_constants.h"
#include "core/argument_getters.h"

double Math_Round(double x) {
  // The whole number passes through a 64-bit integer; values that one cannot hold are already whole (or not
  // numbers) and come back unchanged.
  if (!std::isfinite(x) || std::fabs(x) >= 9223372036854775808.0) return x;
  // Ties follow the current rounding mode, so 2.5 gives 2 under the default mode. -0.4 rounds to
  // -0, which the integer pass turns into 0.
  return static_cast<double>(static_cast<int64_t>(std::nearbyint(x)));
}

static double Sign(double x) {
  // Both comparisons are false for NaN, so it falls through to 1.
  if (x < 0) return -1.0;
  if (x == 0) return 0.0;
  return 1.0;  // NaN included
}

MX_BUILTIN(F_Abs) { Result_SetReal(result, std::fabs(QJGetReal(args, 0))); }
MX_BUILTIN(F_Round) { Result_SetReal(result, Math_Round(QJGetReal(args, 0))); }
MX_BUILTIN(F_Floor) { Result_SetReal(result, std::floor(QJGetReal(args, 0))); }
MX_BUILTIN(F_Ceil) { Result_SetReal(result, std::ceil(QJGetReal(args, 0))); }
MX_BUILTIN(F_Sign) { Result_SetReal(result, Sign(QJGetReal(args, 0))); }

MX_BUILTIN(F_Frac) {
  const double x = QJGetReal(args, 0);
  // The result keeps the sign of x: -2.75 gives -0.75.
  Result_SetReal(result, x - std::trunc(x));
}

MX_BUILTIN(F_Sqrt) {
  const double x = QJGetReal(args, 0);
  // A NaN argument also fails this test, so it is reported like a negative one and gives 0.
  if (x >= 0) {
    Result_SetReal(result, std::sqrt(x));
    return;
  }
  Error_Show_Action("Cannot apply sqrt to negative number.", false);
  Result_SetReal(result, 0.0);
}

MX_BUILTIN(F_Sqr) {
  const double x = QJGetReal(args, 0);
  Result_SetReal(result, x * x);
}

MX_BUILTIN(F_Exp) { Result_SetReal(result, std::exp(QJGetReal(args, 0))); }
MX_BUILTIN(F_Ln) { Result_SetReal(result, std::log(QJGetReal(args, 0))); }
MX_BUILTIN(F_Log2) { Result_SetReal(result, std::log(QJGetReal(args, 0)) * kLog2E); }
MX_BUILTIN(F_Log10) { Result_SetReal(result, std::log10(QJGetReal(args, 0))); }
MX_BUILTIN(F_DegToRad) { Result_SetReal(result, QJGetReal(args, 0) * kDegToRad); }
MX_BUILTIN(F_RadToDeg) { Result_SetReal(result, QJGetReal(args, 0) * kRadToDeg); }

MX_BUILTIN(F_Power) {
  const double x = QJGetReal(args, 0);
  const double n = QJGetReal(args, 1);
  Result_SetReal(result, std::pow(x, n));
}

// logn(n, x): the base comes first.
MX_BUILTIN(F_Logn) {
  const double n = QJGetReal(args, 0);
  const double x = QJGetReal(args, 1);
  // Example: logn(2, 8) = ln 8 / ln 2 = 3. A base of 1 divides by ln 1 = 0.
  Result_SetReal(result, std::log(x) / std::log(n));
}

double QJZSL_abs(double x) { return std::fabs(x); }
double QJZSL_sign(double x) { return Sign(x); }
double QJZSL_degtorad(double x) { return x * kDegToRad; }
