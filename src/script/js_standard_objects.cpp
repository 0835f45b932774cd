/*
 * Defines the standard prototype pointers, which stay null until setup assigns them, and builds
 * ordinary objects. JS_NewOrdinaryObject takes an object from QJObjectBase::Alloc sized to the
 * instance-variable count. It then sets the prototype, the class name and the extensible flag, and
 * through JS_SetDefaultHooks it installs the own-property lookup, delete and define hooks. Every
 * standard prototype and namespace object that setup builds starts from this routine.
 */
#include "script/js_standard_objects.h"

#include "core/code_variable.h"
#include "script/js_property.h"
#include "script/object_base.h"

QJObjectBase* g_QJJSStandardBuiltInObjectPrototype = nullptr;
QJObjectBase* JS_Standard_Builtin_Function_Prototype = nullptr;
QJObjectBase* JS_Standard_Builtin_Number_Prototype = nullptr;
QJObjectBase* JS_Standard_Builtin_String_Prototype = nullptr;
QJObjectBase* JS_Standard_Builtin_Boolean_Prototype = nullptr;
QJObjectBase* JS_Standard_Builtin_Date_Prototype = nullptr;
QJObjectBase* JS_Standard_Builtin_RegExp_Prototype = nullptr;

void JS_SetDefaultHooks(QJObjectBase* obj) {
  obj->m_getOwnProperty = JS_DefaultGetOwnProperty;
  obj->m_deleteProperty = JS_DeleteProperty;
  obj->m_defineOwnProperty = JS_DefineOwnProperty_Internal;
}

QJObjectBase* JS_NewOrdinaryObject(QJObjectBase* prototype, char const* className) {
  // A pooled object keeps the flags and hooks of its previous life: every field is set here.
  QJObjectBase* obj = QJObjectBase::Alloc(static_cast<unsigned>(g_nInstanceVariables), VALUE_UNSET, false);
  obj->m_pPrototype = prototype;
  obj->m_pClassName = className;
  obj->m_flags = QJOBJ_FLAG_EXTENSIBLE;
  JS_SetDefaultHooks(obj);
  return obj;
}
