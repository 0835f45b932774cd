/*
 * Runs accessor halves by what the function object holds. Script or code comes first, then a
 * native routine, then the routine pointer kept in its "[[Call_Cpp_Builtin]]" property. Both
 * directions open a ContextStackScope on the receiver before the call and pass the receiver as
 * both self and other.
 */
#include "script/js_accessor.h"

#include "core/context_stack.h"
#include "core/variable_builtin.h"
#include "script/js_call.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/script_ref.h"

class CInstance;

namespace {

// The built-in variable routine a function object carries in "[[Call_Cpp_Builtin]]", or null.
void* BuiltinAccessor(QJObjectBase* function) {
  RValue cell;
  // Uses the default own-property lookup. A cell of any kind other than a pointer counts as no
  // routine.
  JS_DefaultGetOwnProperty(function, &cell, "[[Call_Cpp_Builtin]]");
  return KindOf(&cell) == VALUE_PTR ? cell.ptr : nullptr;
}

}  // namespace

void Call_Accessor_Get(QJObjectBase* receiver, RValue* out, RValue* accessor) {
  FREE_RValue(out);  // undefined unless the getter gives a value
  auto* getter = static_cast<CScriptRef*>(JS_AccessorFunction(accessor, 0));
  if (getter == nullptr) return;
  auto* self = reinterpret_cast<CInstance*>(receiver);
  ContextStackScope context(receiver);
  if (getter->m_pScript != nullptr || getter->m_pCode != nullptr) {
    JS_RunScriptFunction(receiver, out, getter, 0, nullptr, false);
  } else if (getter->m_nativeFunction != nullptr) {
    getter->m_nativeFunction(*out, self, self, 0, nullptr);
  } else if (void* routine = BuiltinAccessor(getter)) {
    // A built-in getter takes index 0 and writes straight into out.
    reinterpret_cast<TGetVarRoutine>(routine)(self, 0, out);
  }
}

void Call_Accessor_Set(QJObjectBase* receiver, RValue* value, RValue* accessor) {
  auto* setter = static_cast<CScriptRef*>(JS_AccessorFunction(accessor, 1));
  if (setter == nullptr) return;
  auto* self = reinterpret_cast<CInstance*>(receiver);
  ContextStackScope context(receiver);
  if (setter->m_pScript != nullptr || setter->m_pCode != nullptr) {
    // The setter's result is dropped. It starts as undefined so that releasing it afterwards is
    // valid whatever the setter left there.
    RValue discarded = g_undefined;
    JS_RunScriptFunction(receiver, &discarded, setter, 1, value, false);
    FREE_RValue(&discarded);
  } else if (setter->m_nativeFunction != nullptr) {
    RValue discarded = g_undefined;
    setter->m_nativeFunction(discarded, self, self, 1, value);
    FREE_RValue(&discarded);
  } else if (void* routine = BuiltinAccessor(setter)) {
    // A built-in setter gets index 0 and the value itself.
    reinterpret_cast<TSetVarRoutine>(routine)(self, 0, value);
  }
}
