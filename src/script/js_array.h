#pragma once
// Array objects of the object model: element storage in slot 1 (m_numSlots is the length), the index hooks,
// the "length" accessor, and the array makers.
#include "core/rvalue.h"

class CInstance;
class QJObjectBase;

// The standard Array.prototype (null until the standard objects are built).
extern QJObjectBase* g_pArrayPrototype;

// An Array with room for `capacity` elements and length 0.
QJObjectBase* F_JSNewArray_NoArguments(int capacity);
void JS_Array_GetOwnProperty(QJObjectBase* obj, RValue* out, char const* name);
int JS_Array_DefineOwnProperty(QJObjectBase* obj, char const* name, RValue* desc, bool shouldThrow);
void F_JS_Array_getLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Array_setLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The Array constructor's routine: a length from one number, else the arguments as elements.
void F_JSArrayCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// @@NewArray@@: an Array of the arguments; @@NewZSLArray@@: a value of kind array of the arguments.
void F_JSNewArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_NewZSLArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// An accessor record whose halves are native function objects for the two routines (either may be null).
QJObjectBase* JS_SetupProperty(void (*getter)(RValue&, CInstance*, CInstance*, int, RValue*),
                               void (*setter)(RValue&, CInstance*, CInstance*, int, RValue*));
// An accessor record for a built-in variable: each present routine in a function object whose own
// "[[Call_Cpp_Builtin]]" holds it as a pointer (flags 0); "length" 0 for the getter, 1 for the setter.
QJObjectBase* JS_SetupBuiltinProperty(bool (*getter)(CInstance*, int, RValue*), bool (*setter)(CInstance*, int, RValue*));
