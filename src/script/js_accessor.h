#pragma once
// Calls of accessor records (object kind 2: slot 0 the getter, slot 1 the setter). A half holds a function
// object: a native routine, or a built-in variable accessor whose routine is the pointer in the function's
// own property "[[Call_Cpp_Builtin]]". Functions with script code are called once the interpreter exists.
#include "core/rvalue.h"

class QJObjectBase;

// Calls the getter with the receiver as self and other; out (released first) becomes its result, or
// undefined when the getter half holds no function.
void Call_Accessor_Get(QJObjectBase* receiver, RValue* out, RValue* accessor);
// Calls the setter with the receiver as self and other and the value as its one argument; nothing when the
// setter half holds no function.
void Call_Accessor_Set(QJObjectBase* receiver, RValue* value, RValue* accessor);
