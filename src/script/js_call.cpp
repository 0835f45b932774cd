#include "script/js_call.h"

#include "script/script_ref.h"

int Call_RValue(QJObjectBase* self, RValue* result, RValue* callee, int argc, RValue* args) {
  if (callee == nullptr || !JS_IsCallable(*callee)) return 1;
  auto* ref = static_cast<CScriptRef*>(callee->pObj);
  QJObjectBase* target = self;
  if ((ref->m_boundSelf.kind & MASK_KIND_RVALUE) == VALUE_OBJECT && ref->m_boundSelf.pObj != nullptr)
    target = ref->m_boundSelf.pObj;
  if (ref->m_nativeFunction != nullptr) {
    auto* inst = reinterpret_cast<CInstance*>(target);
    ref->m_nativeFunction(*result, inst, inst, argc, args);
  }
  return 0;
}
