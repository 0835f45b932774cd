#pragma once
// Whether a script object can be called (a script reference).
class QJObjectBase;

bool JS_IsCallable_Object(QJObjectBase* object);
