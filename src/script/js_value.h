#pragma once
// Small value helpers shared by the script object model's operations.
#include "core/rvalue.h"
#include "script/object_base.h"

inline void JS_SetUnset(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNSET;
}
inline void JS_SetUndefined(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}
inline void JS_SetReal(RValue* v, double d) {
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}
inline void JS_SetBool(RValue* v, bool b) {
  v->val = b ? 1.0 : 0.0;
  v->flags = 0;
  v->kind = VALUE_BOOL;
}
inline void JS_SetObject(RValue* v, QJObjectBase* obj) {
  v->v64 = 0;
  v->pObj = obj;
  v->flags = 0;
  v->kind = VALUE_OBJECT;
}
inline bool JS_IsUnset(RValue const* v) { return KindOf(v) == VALUE_UNSET; }
// Absent for definition, assignment and deletion: unset, or a property holding undefined.
inline bool JS_IsAbsentOrUndefined(RValue const* v) {
  return KindOf(v) == VALUE_UNSET || KindOf(v) == VALUE_UNDEFINED;
}
inline bool JS_IsNumberKind(uint32_t kind) {
  return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64;
}
// A number kind's value as a double.
inline double JS_NumberOf(RValue const* v) {
  switch (KindOf(v)) {
    case VALUE_INT32:
      return v->v32;
    case VALUE_INT64:
      return static_cast<double>(v->v64);
    default:
      return v->val;
  }
}
inline char const* JS_TextOf(RValue const* v) {
  return v->pRefString != nullptr && v->pRefString->m_thing != nullptr ? v->pRefString->m_thing : "";
}
// An object value holding an accessor record (object kind 2).
inline bool JS_IsAccessorRecord(RValue const* v) {
  return KindOf(v) == VALUE_OBJECT && v->pObj != nullptr && v->pObj->m_kind == OBJECT_KIND_ACCESSOR;
}
// The object of an object value, or null.
inline QJObjectBase* JS_ObjectOf(RValue const* v) { return KindOf(v) == VALUE_OBJECT ? v->pObj : nullptr; }

// The existing cell of a slot (slot array, else slot map), or null; never creates one.
inline RValue* JS_ExistingSlot(QJObjectBase* obj, int slot) {
  if (obj == nullptr || slot < 0) return nullptr;
  if (obj->m_slots != nullptr && static_cast<uint32_t>(slot) < obj->m_numSlots) return &obj->m_slots[slot];
  if (obj->m_slotMap == nullptr) return nullptr;
  RValue** found = obj->m_slotMap->Find(slot);
  return found != nullptr ? *found : nullptr;
}
