#pragma once
// Whether a value or a script object can be called: a script reference (object kind 3).
#include "core/rvalue.h"

class QJObjectBase;

// Null objects are not callable.
bool JS_IsCallable_Object(QJObjectBase* object);
// Primitive kinds and unset answer false, objects for their object; any other kind is a fatal error.
bool JS_IsCallable(RValue const& value);
