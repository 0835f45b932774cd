#pragma once
// The random built-ins and their fast entries for compiled scripts.
#include "code/function_table.h"
#include "code/qjrvalue.h"

MX_BUILTIN(F_Random);
MX_BUILTIN(F_RandomRange);
MX_BUILTIN(F_IRandom);
MX_BUILTIN(F_IRandomRange);
MX_BUILTIN(F_RandomUseOldVersion);
MX_BUILTIN(F_RandomSetSeed);
MX_BUILTIN(F_RandomGetSeed);
MX_BUILTIN(F_Randomize);  // also registered as randomise
MX_BUILTIN(F_Choose);

// The seed that randomize installs for a wall-clock time t (microseconds since 1970).
uint32_t Random_SeedFromTime(int64_t t);

double QJZSL_random(double x);
double QJZSL_random_range(double a, double b);
int QJZSL_irandom(int n);
int QJZSL_irandom_range(int a, int b);
QJRValue& QJZSL_choose(QJRValue& result, int n, QJRValue** args);
