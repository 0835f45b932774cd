#pragma once
// Rounding, powers, logarithms and angle conversion (double precision).
#include "code/function_table.h"

// Nearest whole number in the current rounding mode (ties to even); NaN, infinities and magnitudes of 2^63
// and above are returned as they are.
double Math_Round(double x);

MX_BUILTIN(F_Abs);
MX_BUILTIN(F_Round);
MX_BUILTIN(F_Floor);
MX_BUILTIN(F_Ceil);
MX_BUILTIN(F_Sign);
MX_BUILTIN(F_Frac);
MX_BUILTIN(F_Sqrt);
MX_BUILTIN(F_Sqr);
MX_BUILTIN(F_Exp);
MX_BUILTIN(F_Ln);
MX_BUILTIN(F_Log2);
MX_BUILTIN(F_Log10);
MX_BUILTIN(F_DegToRad);
MX_BUILTIN(F_RadToDeg);
MX_BUILTIN(F_Power);
MX_BUILTIN(F_Logn);

// Fast entries of compiled scripts.
double QJZSL_abs(double x);
double QJZSL_sign(double x);
double QJZSL_degtorad(double x);
