#pragma once
// min, max, mean, median, clamp and lerp.
#include "code/function_table.h"
#include "code/qjrvalue.h"

MX_BUILTIN(F_Min);
MX_BUILTIN(F_Max);
MX_BUILTIN(F_Min3);
MX_BUILTIN(F_Max3);
MX_BUILTIN(F_Mean);
MX_BUILTIN(F_Median);
MX_BUILTIN(F_Clamp);
MX_BUILTIN(F_Lerp);

// Fast entries of compiled scripts: min and max over an array of pointers to the arguments.
QJRValue& QJZSL_min(QJRValue& result, int n, QJRValue** args);
QJRValue& QJZSL_max(QJRValue& result, int n, QJRValue** args);
