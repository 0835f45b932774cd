#pragma once
// The functions of the Math object (native signature: result, this, other, argument count, arguments).
#include "core/rvalue.h"

class CInstance;

// The runtime's shared generator as Math.random draws from it: a real in [0, range). Handed over by the code
// subsystem at start-up; while none is registered Math.random gives 0.
extern double (*g_pJSMathRandom)(double range);

#define MX_MATH_NATIVE(name) void JS_Math_##name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
MX_MATH_NATIVE(abs);
MX_MATH_NATIVE(acos);
MX_MATH_NATIVE(asin);
MX_MATH_NATIVE(atan);
MX_MATH_NATIVE(atan2);
MX_MATH_NATIVE(ceil);
MX_MATH_NATIVE(cos);
MX_MATH_NATIVE(exp);
MX_MATH_NATIVE(floor);
MX_MATH_NATIVE(log);
MX_MATH_NATIVE(max);
MX_MATH_NATIVE(min);
MX_MATH_NATIVE(pow);
MX_MATH_NATIVE(random);
MX_MATH_NATIVE(round);
MX_MATH_NATIVE(sin);
MX_MATH_NATIVE(sqrt);
MX_MATH_NATIVE(tan);
#undef MX_MATH_NATIVE

// Math.round's rounding: the nearest integer, ties to even, as a 64-bit integer made a real again; NaN, the
// infinities and values beyond the 64-bit range give -9223372036854775808.
double JS_MathRound(double x);
// Math.pow's rules for the special operands, then the math library's pow.
double JS_MathPow(double x, double y);
