#pragma once
// Registration of the miscellaneous family: events, native-library calls, window handles, debugging,
// GIF capture, alarms, variables by name, the clipboard, dates and the game speed (100 rows).
#include "code/function_table.h"

constexpr int MISC_FUNCTION_COUNT = 100;
extern const ConditionalRegistration g_MiscFunctionRegistrations[MISC_FUNCTION_COUNT];

void InitMiscFunctions();
