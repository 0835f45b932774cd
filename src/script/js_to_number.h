#pragma once
// ToNumber of the script object model: `out` becomes a real. Returns 0 when done.
#include "core/rvalue.h"

int F_JS_ToNumber(RValue& out, RValue const* value);
