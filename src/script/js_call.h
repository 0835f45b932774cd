#pragma once
// Calls of script-visible function values.
#include "core/rvalue.h"
#include "script/js_callable.h"

class QJObjectBase;

// Calls a function value with self as the object: 1 when the value is not a function, else 0. A script
// reference's built-in routine runs with self (or the reference's bound self) as self and other.
int Call_RValue(QJObjectBase* self, RValue* result, RValue* callee, int argc, RValue* args);
