#pragma once
// The start of the object model: Function.prototype and Function, the global object's values and
// functions, and the standard objects after Object.
#include "core/rvalue.h"

class CInstance;
class QJObjectBase;

// Makes Function.prototype (class "[[Function]]", with call, apply, bind, toString) and Function.
void JS_FunctionSetup();
// Gives the global object its values, functions, prototype, class and hooks.
void JS_GlobalObjectSetup();
// The standard objects, one routine each, run once in this order after Object (later ones rely on the
// earlier ones; the order in which properties are added is visible to scripts).
void JS_ArrayObjectSetup();
void JS_StringSetup();
void JS_MathObjectSetup();
void JS_BooleanObjectSetup();
void JS_ErrorObjectSetup();
void JS_NumberObjectSetup();
void JS_DateObjectSetup();
void JS_RegExpObjectSetup();
void JS_JSONObjectSetup();
// The nine routines above in their order.
void JS_StandardObjectsSetup();
// Forgets every standard prototype (so the next start-up is a first one).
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
