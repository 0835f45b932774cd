#pragma once
// The standard prototypes the object model links new objects to, and the maker of ordinary objects.
// The prototypes stay null until the standard objects are built.
#include "script/js_function.h"

class QJObjectBase;

// JSON.parse and JSON.stringify, handed in by the JSON layer before the standard objects are built.
extern TJSNative g_pJSJSONParse;
extern TJSNative g_pJSJSONStringify;

extern QJObjectBase* g_QJJSStandardBuiltInObjectPrototype;
extern QJObjectBase* JS_Standard_Builtin_Function_Prototype;
extern QJObjectBase* JS_Standard_Builtin_Number_Prototype;
extern QJObjectBase* JS_Standard_Builtin_String_Prototype;
extern QJObjectBase* JS_Standard_Builtin_Boolean_Prototype;
extern QJObjectBase* JS_Standard_Builtin_Date_Prototype;
extern QJObjectBase* JS_Standard_Builtin_RegExp_Prototype;

// Gives an object the three default property hooks.
void JS_SetDefaultHooks(QJObjectBase* obj);
// A new ordinary object: the prototype and class name given, extensible, the three default hooks, the
// instance-variable count as its slot count.
QJObjectBase* JS_NewOrdinaryObject(QJObjectBase* prototype, char const* className);
