#pragma once
// The start of the object model: Function.prototype and Function, the global object's values and
// functions, and the standard objects (prototypes and constructors, without their methods yet).
#include "core/rvalue.h"

class CInstance;
class QJObjectBase;

// Makes Function.prototype (class "[[Function]]", with call, apply, bind, toString) and Function.
void JS_FunctionSetup();
// Gives the global object its values, functions, prototype, class and hooks.
void JS_GlobalObjectSetup();
// The standard objects in start-up order after Object: Array, String, Math, Boolean, Error, Number, Date,
// RegExp, JSON.
void JS_StandardObjectsSetup();
// Forgets every well-known prototype (so the next start-up is a first one).
void JS_ResetStandardObjects();

void F_JS_IsNaN(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_IsFinite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_parseInt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_parseFloat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Function_constructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Builds one error prototype and its constructor; stores the prototype and returns the constructor.
QJObjectBase* JS_CreateNativeErrorSetup(char const* name,
                                        void (*call)(RValue&, CInstance*, CInstance*, int, RValue*),
                                        QJObjectBase** prototypeGlobal, QJObjectBase* parent);
