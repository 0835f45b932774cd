// The text form of a script object inside STRING_RValue: "null" for a null reference, else the result of
// the string the object's callable "toString" returns (read through [[Get]], called with the object as this);
// any other result prints nothing.
//
// A toString that prints other objects nests one print inside another, each on the machine stack, as deep as
// a script's objects go. Past kMaxObjectTextDepth nested prints an object prints nothing, and the outermost
// print reports it once on the debug console.
#include "script/object_text.h"

#include "core/console.h"
#include "core/rvalue_conversions.h"
#include "script/js_call.h"
#include "script/js_property.h"
#include "script/js_value.h"

namespace {

thread_local int t_depth = 0;
thread_local bool t_tooDeep = false;

}  // namespace

void JS_Object_AppendText(char** cursor, char** buffer, int* capacity, QJObjectBase* object) {
  if (object == nullptr) {
    STRING_RValue_Append(cursor, buffer, capacity, "null");
    return;
  }
  if (t_depth >= kMaxObjectTextDepth) {
    t_tooDeep = true;
    return;
  }
  const bool outermost = t_depth == 0;
  if (outermost) t_tooDeep = false;
  ++t_depth;
  RValue method;
  F_JS_Object_Get(object, &method, "toString");
  RValue result = g_undefined;
  if (KindOf(&method) == VALUE_OBJECT && JS_IsCallable_Object(method.pObj))
    Call_ScriptRef(object, &result, method.pObj, 0, nullptr);
  FREE_RValue(&method);
  if (KindOf(&result) == VALUE_STRING) STRING_RValue_Append(cursor, buffer, capacity, JS_TextOf(&result));
  FREE_RValue(&result);
  --t_depth;
  if (outermost && t_tooDeep) {
    t_tooDeep = false;
    dbg_csol->Output("string: objects nested deeper than %d levels cannot be printed\n", kMaxObjectTextDepth);
  }
}
