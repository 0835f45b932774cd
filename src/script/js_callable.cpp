#include "script/js_callable.h"

#include "script/object_base.h"

bool JS_IsCallable_Object(QJObjectBase* object) {
  return object != nullptr && object->m_kind == OBJECT_KIND_SCRIPTREF;
}

bool JS_IsCallable(RValue const& value) {
  return KindOf(&value) == VALUE_OBJECT && JS_IsCallable_Object(value.pObj);
}
