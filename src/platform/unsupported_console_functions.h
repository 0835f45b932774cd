#pragma once
// The console built-ins. The desktop has none of those services: every name answers the real -1 and prints
// nothing, so a game can test for the missing service by comparing with -1.
#include "code/function_table.h"

MX_BUILTIN(F_Platform_Function_Not_Supported);  // the real -1, whatever the arguments

// The console names, each with flag 1, in their fixed order.
constexpr int WEXO_CONSOLE_NAME_COUNT = 322;
void Wexo_RegisterConsoleFunctions();
