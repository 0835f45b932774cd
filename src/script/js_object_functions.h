#pragma once
// Object.prototype, the Object constructor and its static functions.
#include "core/rvalue.h"

class CInstance;
class QJObjectBase;

using TJSRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Makes Object.prototype (class "[[Object]]") with its methods and the Object constructor with its statics;
// Object.prototype becomes the standard one and Function.prototype's prototype; the global "Object" = O.
void JS_ObjectSetup();
// The Object constructor called and constructed.
void F_JSObjectCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSObjectConstructor_Internal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The text "name = value\n" for every own property (internal names included); a new memory-manager text.
char* ObjectBaseToString(QJObjectBase* obj);

// The statics and methods, by name, for tests and the setup.
TJSRoutine JS_ObjectFunction(char const* name);
