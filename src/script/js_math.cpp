/*
 * Implements the Math natives. Each one converts its arguments through Number. When a conversion
 * raises, it returns early and leaves result untouched; otherwise it releases result's old content
 * and writes a real. The unary functions are stamped out by a macro around Unary, max and min
 * share Extremum, and pow and round take their numeric rules from the exported JS_MathPow and
 * JS_MathRound.
 */
#include "script/js_math.h"

#include <cmath>
#include <cstdint>

#include "script/js_exception.h"
#include "script/js_to_number.h"
#include "script/js_value.h"

double (*g_pJSMathRandom)(double range) = nullptr;

namespace {

void SetReal(RValue& result, double d) {
  FREE_RValue(&result);
  JS_SetReal(&result, d);
}

// ToNumber of an argument: false when it failed (TypeError "NoMessage" raised, or an exception already
// pending).
bool Number(RValue const* arg, double* out) {
  RValue n = g_undefined;
  int code = F_JS_ToNumber(n, arg);
  if (code != 0) {
    // Code 1 means the conversion itself failed, so the TypeError is raised here; any other
    // non-zero code means an exception is already pending, so nothing more is raised.
    if (code == 1) JSThrowTypeError("NoMessage");
    return false;
  }
  *out = KindOf(&n) == VALUE_REAL ? n.val : JS_NaN();
  return true;
}

void Unary(RValue& result, int argc, RValue* args, double (*f)(double)) {
  if (argc < 1) {
    SetReal(result, JS_NaN());
    return;
  }
  double x;
  if (Number(&args[0], &x)) SetReal(result, f(x));
}

void Extremum(RValue& result, int argc, RValue* args, bool greatest) {
  double best = greatest ? -INFINITY : INFINITY;
  for (int i = 0; i < argc; ++i) {
    double x;
    if (!Number(&args[i], &x)) return;
    // Once best is NaN, later arguments are still converted, so their conversion errors still
    // surface, but they are no longer compared: max(1, NaN, 5) gives NaN, and max() with no
    // arguments gives -Infinity.
    if (std::isnan(best)) continue;
    if (std::isnan(x) || (greatest ? x > best : x < best)) best = x;
  }
  SetReal(result, best);
}

// fmod keeps the sign of y, so -3 gives -1 and fabs makes it 1; non-integers give a fraction and
// even integers give 0.
bool OddInteger(double y) { return std::isfinite(y) && std::fabs(std::fmod(y, 2.0)) == 1.0; }

}  // namespace

double JS_MathRound(double x) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // The negated range test also catches NaN, because every comparison with NaN is false.
  if (!(x >= -kLimit && x < kLimit)) return static_cast<double>(INT64_MIN);
  // llrint uses the current rounding mode; in the default mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<double>(std::llrint(x));
}

double JS_MathPow(double x, double y) {
  // The order of these tests matters: a NaN exponent wins over everything, and a zero exponent
  // then gives 1 even for a NaN base.
  if (std::isnan(y)) return JS_NaN();
  if (y == 0) return 1;
  if (std::isnan(x)) return JS_NaN();
  if (std::isinf(y)) {
    double m = std::fabs(x);
    if (m == 1) return JS_NaN();
    // Example: x = 0.5, y = +Infinity: m > 1 is false and y > 0 is true, so they differ and the
    // answer is 0.
    return (m > 1) == (y > 0) ? INFINITY : 0.0;
  }
  if (x == INFINITY) return y > 0 ? INFINITY : 0.0;
  if (x == 0 && !std::signbit(x)) return y > 0 ? 0.0 : INFINITY;
  if (x == -INFINITY) {
    double magnitude = y > 0 ? INFINITY : 0.0;
    return OddInteger(y) ? -magnitude : magnitude;
  }
  if (x == 0) {
    double magnitude = y > 0 ? 0.0 : INFINITY;
    return OddInteger(y) ? -magnitude : magnitude;
  }
  // A negative finite base is raised only to integral exponents inside the 32-bit integer range;
  // any other exponent gives NaN here.
  if (x < 0 && !(y == std::trunc(y) && y >= INT32_MIN && y <= INT32_MAX)) return JS_NaN();
  return std::pow(x, y);
}

#define MX_UNARY(name, f)                                                                      \
  void JS_Math_##name(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {        \
    Unary(result, argc, args, [](double x) { return static_cast<double>(f(x)); });             \
  }
MX_UNARY(abs, std::fabs)
MX_UNARY(acos, std::acos)
MX_UNARY(asin, std::asin)
MX_UNARY(atan, std::atan)
MX_UNARY(ceil, std::ceil)
MX_UNARY(cos, std::cos)
MX_UNARY(exp, std::exp)
MX_UNARY(floor, std::floor)
MX_UNARY(log, std::log)
MX_UNARY(round, JS_MathRound)
MX_UNARY(sin, std::sin)
MX_UNARY(sqrt, std::sqrt)
MX_UNARY(tan, std::tan)
#undef MX_UNARY

void JS_Math_atan2(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double y, x;
  if (argc < 2)
    SetReal(result, JS_NaN());
  else if (Number(&args[0], &y) && Number(&args[1], &x))
    SetReal(result, std::atan2(y, x));
}

void JS_Math_max(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Extremum(result, argc, args, true);
}

void JS_Math_min(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Extremum(result, argc, args, false);
}

void JS_Math_pow(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The exponent is converted before the base, so a failing exponent conversion leaves the base
  // unconverted.
  double x, y;
  if (argc < 2)
    SetReal(result, JS_NaN());
  else if (Number(&args[1], &y) && Number(&args[0], &x))
    SetReal(result, JS_MathPow(x, y));
}

void JS_Math_random(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetReal(result, g_pJSMathRandom != nullptr ? g_pJSMathRandom(2147483647.0) : 0.0);
}
