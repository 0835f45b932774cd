#pragma once
// Type conversions of the script object model. Codes: 0 done, 1 no conversion (nothing raised; the caller
// raises), 2 an exception is propagating (return at once). Out values hold a releasable value on entry and
// are released before they are written. Kinds foreign to the model (array, ptr, vec3, vec4, vec44,
// accessor, iterator) are fatal where a conversion meets them.
#include "core/rvalue.h"
#include "script/js_callable.h"
#include "script/js_to_number.h"

class CInstance;
class QJObjectBase;

// Real, string, undefined, int32, int64, null and bool.
bool F_JS_IsPrimitive(RValue const* value);
// Hint: a value kind (0, 7, 10 a number; 1 a string; others a string for Date objects, else a number).
int F_JS_ToPrimitive(RValue* out, RValue* value, int hint);
int F_JS_Object_DefaultValue(QJObjectBase* obj, RValue* out, int hint);
bool JS_ToBoolean(RValue const& value);
int F_JS_ToString(RValue& out, RValue const* value);
int F_JS_ToInt32(RValue& out, RValue const* value);
int F_JS_ToUint32(RValue& out, RValue const* value);
double F_JS_ToInteger(RValue const* value);
// The payload read as a double has every exponent bit set (infinite or NaN).
bool qjisinf(RValue const* value);

// ToObject: numbers, strings and bools become wrapper objects, objects are copied, undefined and null give 1.
int F_JS_ToObject(RValue& out, RValue* value);
// Objects only (a shallow copy); every other kind gives 1.
int F_JS_ToObject(RValue* out, RValue* value);
// ToObject with the built-in signature (argument 0) through the wrapper constructors.
int F_JSToObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The constructors of the Number, String and Boolean wrapper objects (built-in signature).
void JS_Number_Constructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_String(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSBooleanConstruct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Get-own-property hook of String objects: named properties first, then the UTF-16 unit at an index.
void JS_String_GetOwnProperty(QJObjectBase* obj, RValue* out, char const* name);

// typeof of argument 0 as a string.
void F_JSTypeof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Real, int32, int64 and bool are mutually compatible; other kinds only with themselves.
bool IsNotCompatibleKind(uint32_t a, uint32_t b);
// ===
bool JS_Global_abstractStrictEqualityComparison(RValue const* x, RValue const* y);
// == : writes 1.0 or 0.0 into result's payload; 0 done, 1 a TypeError was raised, 2 propagating.
int JS_Global_abstractEqualityComparison(RValue* result, RValue* x, RValue* y);
// x < y: result becomes a real 1.0/0.0, or undefined when either side is NaN; codes as ==.
int JS_Global_abstractRelationalComparison(RValue* result, RValue* x, RValue* y, bool leftFirst);
