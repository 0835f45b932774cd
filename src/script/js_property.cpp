#include "script/js_property.h"

#include "core/code_variable.h"
#include "script/object_base.h"

void JS_DefaultGetOwnProperty(QJObjectBase* obj, RValue* out, char const* name) {
  out->kind = VALUE_UNSET;
  if (obj->m_slotMap == nullptr) return;
  int slot = Code_Variable_FindAlloc_Slot_From_Name(obj, name);
  if (RValue** cell = obj->m_slotMap->Find(slot)) *out = **cell;
}

void JS_GetProperty(QJObjectBase* obj, RValue* out, char const* name) {
  out->v64 = 0;
  out->flags = 0;
  out->kind = VALUE_UNSET;
  for (QJObjectBase* o = obj; o != nullptr; o = o->m_pPrototype) {
    TGetOwnPropertyFunc hook = nullptr;
    for (QJObjectBase* h = o; h != nullptr && hook == nullptr; h = h->m_pPrototype) hook = h->m_getOwnProperty;
    (hook != nullptr ? hook : JS_DefaultGetOwnProperty)(o, out, name);
    if ((out->kind & MASK_KIND_RVALUE) != VALUE_UNSET) return;
  }
}
