#pragma once
// Whether a value or a script object can be called: a script reference (object kind 3).
#include "core/rvalue.h"

class QJObjectBase;

bool JS_IsCallable_Object(QJObjectBase* object);
// Object values answer for their object; every other kind (unset included) answers false.
bool JS_IsCallable(RValue const& value);
