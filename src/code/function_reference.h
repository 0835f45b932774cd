#pragma once
// Function references for names the variable system cannot find: the function table's answer to
// g_pFunctionReference (core/variable_global.h), registered with the definition of the table.
#include "core/rvalue.h"

// When `name` names a function (script, extension or built-in), makes out a script reference to it and
// answers true; otherwise leaves out alone and answers false.
bool Code_FunctionReference(const char* name, RValue* out);
