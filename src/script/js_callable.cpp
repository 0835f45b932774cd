// Callability of script objects. Script references do not exist yet, so no object is callable.
#include "script/js_callable.h"

bool JS_IsCallable_Object(QJObjectBase* object) {
  (void)object;
  return false;
}
