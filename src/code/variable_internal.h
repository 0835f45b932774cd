#pragma once
// Helpers shared by the global and the scope-chain variable access.
#include "core/context_stack.h"
#include "core/rvalue.h"

class QJObjectBase;

// When `name` names a function (script, extension or built-in), makes out a script reference to it and
// answers true; otherwise leaves out alone and answers false.
bool Variable_FunctionReference(const char* name, RValue* out);
