#pragma once
// Trigonometry in radians and degrees (single precision, results snapped to 0 below 1e-5).
#include "code/function_table.h"

MX_BUILTIN(F_Sin);
MX_BUILTIN(F_Cos);
MX_BUILTIN(F_Tan);
MX_BUILTIN(F_ArcSin);
MX_BUILTIN(F_ArcCos);
MX_BUILTIN(F_ArcTan);
MX_BUILTIN(F_ArcTan2);
MX_BUILTIN(F_DSin);
MX_BUILTIN(F_DCos);
MX_BUILTIN(F_DTan);
MX_BUILTIN(F_DArcSin);
MX_BUILTIN(F_DArcCos);
MX_BUILTIN(F_DArcTan);
MX_BUILTIN(F_DArcTan2);

// Fast entries of compiled scripts: sine and cosine in double precision, magnitudes below the widened snap
// threshold set to 0 (a non-number stays a non-number).
double QJZSL_sins(double x);
double QJZSL_cos(double x);
