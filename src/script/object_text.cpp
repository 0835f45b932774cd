// The text form of a script object inside STRING_RValue: "null" for a null reference, else the result of
// the string the object's callable "toString" returns (read through [[Get]], called with the object as this);
// any other result prints nothing.
#include "script/object_text.h"

#include "core/rvalue_conversions.h"
#include "script/js_call.h"
#include "script/js_property.h"
#include "script/js_value.h"

void JS_Object_AppendText(char** cursor, char** buffer, int* capacity, QJObjectBase* object) {
  if (object == nullptr) {
    STRING_RValue_Append(cursor, buffer, capacity, "null");
    return;
  }
  RValue method;
  F_JS_Object_Get(object, &method, "toString");
  RValue result = g_undefined;
  if (KindOf(&method) == VALUE_OBJECT && JS_IsCallable_Object(method.pObj))
    Call_ScriptRef(object, &result, method.pObj, 0, nullptr);
  FREE_RValue(&method);
  if (KindOf(&result) == VALUE_STRING) STRING_RValue_Append(cursor, buffer, capacity, JS_TextOf(&result));
  FREE_RValue(&result);
}
