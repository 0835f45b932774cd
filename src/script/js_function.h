#pragma once
// Function objects of the object model: native function makers, construction and instance tests,
// Function.prototype's call, apply, bind and toString, and the intrinsics script code calls as built-ins.
#include "core/rvalue.h"

class CInstance;
class CScript;
class QJObjectBase;

using TJSNative = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// A new function object: prototype Function.prototype, class "Function", extensible, the default hooks,
// the routine (may be null), HasInstance, and "length" (flags 0).
QJObjectBase* JS_NewFunctionObject(TJSNative routine, int length);
// The same, constructible through JS_StandardBuiltInObjectConstructor when asked.
QJObjectBase* JS_SetupFunction(TJSNative routine, int length, bool constructible);
// A new array object (class "Array") holding counted copies of the values as its elements.
QJObjectBase* JS_NewArrayObject(RValue const* values, int count);
// The name of a script for Function.prototype.toString (registered by the code subsystem).
extern char const* (*g_pJSScriptName)(CScript* script);

// 0 not an instance, 1 an instance, 2 the function's prototype slot holds no object.
int HasInstance(QJObjectBase* function, RValue* value);
// Construct routines: a plain new object; a script function's construction.
void JS_StandardBuiltInObjectConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSObjectConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void JS_Function_prototype_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_apply(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_bind(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_prototype_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Intrinsics.
void F_JSNew(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSInstanceOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSThrow(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSThis(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSOther(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSNull(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSGlobalScope(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSNewObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSNewProperty(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSForInIterator(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSForInIteratorGetNext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSForInIteratorDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// For-in iterators live until their loop deletes them; each remembers the interpreter context that made it
// (asked of this hook, which the interpreter sets; null outside one). A loop left by an error, a throw or a
// stop never deletes its iterator: the interpreter frees a context's remaining iterators when the context
// finishes. An iterator value that is not live (deleted, or never made) reads as exhausted and deletes
// nothing.
extern const void* (*g_pForInIteratorOwner)();
void JS_FreeForInIteratorsOf(const void* owner);
void F_JSPrint(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSError(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
