#pragma once
// Property operations of the script object model: own and inherited lookup, [[Get]], [[CanPut]], [[Put]],
// definition from a descriptor, deletion, element access of Array and Arguments objects, and the
// descriptor conversions.
//
// A property is one value cell: its flags word holds the attributes (1 enumerable, 2 configurable,
// 4 writable); kind unset means no property, kind undefined a property holding undefined (absent for
// definition, assignment, [[CanPut]], deletion and descriptor reading), an accessor record (object kind 2:
// slot 0 getter, slot 1 setter) an accessor property. A descriptor travels in the same form; kind unset is
// a generic descriptor.
//
// Define operations return 1 (accepted), 0 (rejected) or 2 (rejected with the throw flag set); they raise
// nothing themselves.
#include "core/rvalue.h"
#include "script/object_base.h"

class QJObjectBase;

// Attribute bits of a property's flags word.
constexpr uint32_t JS_ATTR_ENUMERABLE = 1;
constexpr uint32_t JS_ATTR_CONFIGURABLE = 2;
constexpr uint32_t JS_ATTR_WRITABLE = 4;
constexpr uint32_t JS_ATTR_ALL = 7;

// Hooks found from the object upwards along its prototypes (the defaults when none is set).
TGetOwnPropertyFunc JS_FindGetOwnPropertyHook(QJObjectBase* obj);
TDefineOwnPropertyFunc JS_FindDefineOwnPropertyHook(QJObjectBase* obj);
TDeletePropertyFunc JS_FindDeletePropertyHook(QJObjectBase* obj);

// Default own lookup: out is unset unless the object's slot map holds the name (a borrowed view of the cell).
void JS_DefaultGetOwnProperty(QJObjectBase* obj, RValue* out, char const* name);
// Own lookup through the hook. A borrowed view (do not release it), except JS_Argument_Get's elements.
void JS_GetOwnProperty(QJObjectBase* obj, RValue* out, char const* name);
// Own lookup through the hook that always answers with a borrowed view (also for arguments elements).
void JS_GetOwnPropertyView(QJObjectBase* obj, RValue* out, char const* name);
// Inherited lookup: the object, then each prototype in turn; the first answer that is not unset.
void JS_GetProperty(QJObjectBase* obj, RValue* out, char const* name);
// Whether the inherited lookup finds anything (a property holding undefined counts).
bool JS_HasProperty(QJObjectBase* obj, char const* name);
// [[Get]]: the inherited lookup with getters called (receiver obj). out's old content is not released; it
// becomes a counted value the caller releases (unset when nothing is found).
void F_JS_Object_Get(QJObjectBase* obj, RValue* out, char const* name);
bool JS_CanPut(QJObjectBase* obj, char const* name);
// [[Put]]: assigns value to name on obj; a refusal raises TypeError "NoMessage" when shouldThrow is set.
void JS_Object_Put(QJObjectBase* obj, RValue* value, char const* name, bool shouldThrow);

// Index names: non-empty and made only of ASCII decimal digits; index receives their value (saturated).
bool JS_IsIndexName(char const* name, uint64_t* index);
void JS_Array_Put(QJObjectBase* obj, RValue* desc, char const* name);
void JS_Argument_Put(QJObjectBase* obj, RValue* desc, char const* name);
// Get-own-property hook of arguments objects: elements come from the element storage in slot 1 as counted
// copies (out's old content is released first).
void JS_Argument_Get(QJObjectBase* obj, RValue* out, char const* name);
// The same answer as a borrowed view.
void JS_Argument_GetView(QJObjectBase* obj, RValue* out, char const* name);
// The most cells an element storage holds (1 GB of values, far beyond what a game uses). Lengths and
// indices from a script are checked against it before anything is allocated.
constexpr uint64_t JS_ARRAY_MAX_LENGTH = uint64_t{1} << 26;
// True when an element storage may hold `length` cells; otherwise raises RangeError naming the length and
// answers false.
bool JS_CheckArrayLength(double length);
// Stores a copy of value at an element storage's index (growing it; flags 6); 1. An index the storage cannot
// hold (at or above JS_ARRAY_MAX_LENGTH) raises RangeError, changes nothing and gives 0.
int SetArrayEntry(QJObjectBase* storage, unsigned long index, RValue* value);
// As SetArrayEntry, but the cell takes over the value's reference instead of a copy of it; when the value
// was not stored (0) the reference stays with the caller. For values made only to be stored (no second
// reference taken and released). The value comes by value, so a value just made is not read back from memory.
int MoveArrayEntry(QJObjectBase* storage, unsigned long index, RValue value);
// Reads element key of an Array object (or a named own property of another object) into result (a counted
// copy, undefined when absent). 1 when something was read: any key of an Array, an own property of another
// object; 0 when another object has no such property or the key cannot be converted.
int JSArrayGet(RValue* array, RValue* key, RValue* result);

int JS_DefineOwnProperty_Internal(QJObjectBase* obj, char const* name, RValue* desc, bool shouldThrow);
int JS_DefineOwnProperty(QJObjectBase* obj, char const* name, RValue* desc, bool shouldThrow);
int JS_DefineOwnPropertyRV(QJObjectBase* obj, RValue* name, RValue* desc, bool shouldThrow);
bool JS_SameValue(RValue const* a, RValue const* b);

// Default delete hook: out becomes a bool.
void JS_DeleteProperty(QJObjectBase* obj, RValue* out, char const* name, bool strict);
// The configurability test of [[Delete]]: answers, deletes nothing.
bool JS_Object_Delete(QJObjectBase* obj, char const* name, bool shouldThrow);

// Descriptor objects <-> descriptors. F_JS_ToPropertyDescriptor: 0 done, 1 not a descriptor.
int F_JS_ToPropertyDescriptor(RValue* out, RValue* value);
void F_JS_FromPropertyDescriptor(RValue* out, RValue* desc);
bool JS_IsDataDescriptor(RValue const* desc);
bool JS_IsAccessorDescriptor(RValue const* desc);
bool JS_IsGenericDescriptor(RValue const* desc);

// A new accessor record (two unset halves, no slot array).
QJObjectBase* JS_NewAccessorRecord();
// Sets one half to kind 11 holding the function (null: the half was given as undefined).
void JS_SetAccessorHalf(QJObjectBase* record, int half, QJObjectBase* function);
// The cell of one half (0 getter, 1 setter) of an accessor record, or null when unset.
RValue* JS_AccessorHalf(QJObjectBase* record, int half);
// The function object one half holds, or null (unset, undefined or given as undefined).
QJObjectBase* JS_AccessorFunction(RValue const* accessor, int half);

// Stores a counted copy of value with the given flags into a cell of holder, with holder on the context
// stack (the collector's write barrier); the cell's old value is released.
void JS_StoreCell(QJObjectBase* holder, RValue* cell, RValue const* value, uint32_t flags);
