#pragma once
// Registration of the math family: the type and array, random, math and string built-ins (117 entries).
#include "code/function_table.h"

// The family's rows in registration order.
extern const BuiltinRegistration g_MathFunctionRegistrations[];
extern const int g_MathFunctionRegistrationCount;

void InitMathFunctions();
