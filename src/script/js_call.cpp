#include "script/js_call.h"

#include "core/context_stack.h"
#include "script/js_exception.h"
#include "script/js_value.h"
#include "script/script_ref.h"

int Call_ScriptRef(QJObjectBase* self, RValue* result, QJObjectBase* function, int argc, RValue* args) {
  auto* ref = static_cast<CScriptRef*>(function);
  QJObjectBase* target = self;
  if (QJObjectBase* bound = JS_ObjectOf(&ref->m_boundSelf)) target = bound;
  if (ref->m_nativeFunction != nullptr) {
    auto* inst = reinterpret_cast<CInstance*>(target);
    ContextStackScope context(target);
    ref->m_nativeFunction(*result, inst, inst, argc, args);
  }
  return g_fDoExceptionUnwind ? 2 : 0;
}

int Call_RValue(QJObjectBase* self, RValue* result, RValue* callee, int argc, RValue* args) {
  if (callee == nullptr || KindOf(callee) != VALUE_OBJECT || !JS_IsCallable_Object(callee->pObj)) return 1;
  return Call_ScriptRef(self, result, callee->pObj, argc, args);
}
