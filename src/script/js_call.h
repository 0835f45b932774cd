#pragma once
// Calls of script-visible function objects (object kind 3, CScriptRef).
#include "core/rvalue.h"
#include "script/js_callable.h"

class QJObjectBase;

// Calls a function object with `self` as this: the function's bound self replaces it; a native routine runs
// with this as self and other and the object on the context stack. 2 when an exception is unwinding
// afterwards, else 0.
int Call_ScriptRef(QJObjectBase* self, RValue* result, QJObjectBase* function, int argc, RValue* args);
// Calls a function value: 1 when the value is not a function, else as Call_ScriptRef.
int Call_RValue(QJObjectBase* self, RValue* result, RValue* callee, int argc, RValue* args);
