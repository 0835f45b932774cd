#pragma once
// The arguments object of a call.
#include "core/rvalue.h"

class QJObjectBase;

// out becomes a new arguments object (class "Arguments", get-own hook JS_Argument_Get): length = count
// (flags 6), element storage in slot 1 of max(count, the function's "length") cells holding counted copies
// of the arguments (flags 7) and undefined after them, and, unless strict, callee = the function (flags 6).
void CreateArgumentsObject(RValue* out, QJObjectBase* function, int count, RValue* args, bool strict);
