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

// The element storage of an Array object (class "Array"), or null for any other object.
QJObjectBase* JS_ArrayStorage(QJObjectBase* obj);

// Array.isArray and the methods of Array.prototype (native signature: result, this, other, arguments).
#define MX_ARRAY_NATIVE(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
MX_ARRAY_NATIVE(JS_Array_isArray);
MX_ARRAY_NATIVE(JS_Array_prototype_toString);
MX_ARRAY_NATIVE(JS_Array_prototype_toLocaleString);
MX_ARRAY_NATIVE(JS_Array_prototype_concat);
MX_ARRAY_NATIVE(JS_Array_prototype_join);
MX_ARRAY_NATIVE(JS_Array_prototype_pop);
MX_ARRAY_NATIVE(JS_Array_prototype_push);
MX_ARRAY_NATIVE(JS_Array_prototype_reverse);
MX_ARRAY_NATIVE(JS_Array_prototype_shift);
MX_ARRAY_NATIVE(JS_Array_prototype_slice);
MX_ARRAY_NATIVE(JS_Array_prototype_sort);
MX_ARRAY_NATIVE(JS_Array_prototype_splice);
MX_ARRAY_NATIVE(JS_Array_prototype_unshift);
MX_ARRAY_NATIVE(JS_Array_prototype_indexOf);
MX_ARRAY_NATIVE(JS_Array_prototype_lastIndexOf);
MX_ARRAY_NATIVE(JS_Array_prototype_every);
MX_ARRAY_NATIVE(JS_Array_prototype_some);
MX_ARRAY_NATIVE(JS_Array_prototype_forEach);
MX_ARRAY_NATIVE(JS_Array_prototype_map);
MX_ARRAY_NATIVE(JS_Array_prototype_filter);
MX_ARRAY_NATIVE(JS_Array_prototype_reduce);
MX_ARRAY_NATIVE(JS_Array_prototype_reduceRight);
#undef MX_ARRAY_NATIVE

// The two compares of sort: 0 done (order -1, 0 or 1), 1 an operand or the call could not be converted or
// made, 2 an exception is pending. Undefined (and unset) cells order last under the default compare.
int SortCompare(RValue const* a, RValue const* b, int* order);
int SortCompareProvided(RValue* comparefn, RValue const* a, RValue const* b, int* order);
