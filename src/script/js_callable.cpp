/*
 * Callability test: only non-null objects of the script-reference kind can be called, and
 * JS_IsCallable routes object values to that test.
 */
#include "script/js_callable.h"

#include "script/js_conversions.h"
#include "script/js_fatal.h"
#include "script/object_base.h"

bool JS_IsCallable_Object(QJObjectBase* object) {
  return object != nullptr && object->m_kind == OBJECT_KIND_SCRIPTREF;
}

bool JS_IsCallable(RValue const& value) {
  if (F_JS_IsPrimitive(&value) || KindOf(&value) == VALUE_UNSET) return false;
  if (KindOf(&value) == VALUE_OBJECT) return JS_IsCallable_Object(value.pObj);
  JS_FatalError("unhandled type for JS_IsCallable %d", static_cast<int>(KindOf(&value)));
  return false;
}
