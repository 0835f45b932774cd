// Lookup, [[Get]], [[CanPut]] and [[Put]] of the script object model.
#include "script/js_property.h"

#include <cstring>

#include "core/code_variable.h"
#include "core/context_stack.h"
#include "script/js_accessor.h"
#include "script/js_exception.h"
#include "script/js_value.h"
#include "script/object_base.h"

// The nearest object on the chain with the hook set wins, so a hook on a prototype applies to
// every object inheriting from it; the define and delete searches below work the same way.
TGetOwnPropertyFunc JS_FindGetOwnPropertyHook(QJObjectBase* obj) {
  for (QJObjectBase* o = obj; o != nullptr; o = o->m_pPrototype)
    if (o->m_getOwnProperty != nullptr) return o->m_getOwnProperty;
  return JS_DefaultGetOwnProperty;
}

TDefineOwnPropertyFunc JS_FindDefineOwnPropertyHook(QJObjectBase* obj) {
  for (QJObjectBase* o = obj; o != nullptr; o = o->m_pPrototype)
    if (o->m_defineOwnProperty != nullptr) return o->m_defineOwnProperty;
  return JS_DefineOwnProperty_Internal;
}

TDeletePropertyFunc JS_FindDeletePropertyHook(QJObjectBase* obj) {
  for (QJObjectBase* o = obj; o != nullptr; o = o->m_pPrototype)
    if (o->m_deleteProperty != nullptr) return o->m_deleteProperty;
  return JS_DeleteProperty;
}

void JS_StoreCell(QJObjectBase* holder, RValue* cell, RValue const* value, uint32_t flags) {
  ContextStackScope context(holder);
  COPY_RValue(cell, value);
  cell->flags = flags;
}

void JS_DefaultGetOwnProperty(QJObjectBase* obj, RValue* out, char const* name) {
  // out starts unset, so an object without a slot map, or without the name, answers "no property".
  out->kind = VALUE_UNSET;
  if (obj->m_slotMap == nullptr) return;
  int slot = Code_Variable_FindAlloc_Slot_From_Name(obj, name);
  if (RValue** cell = obj->m_slotMap->Find(slot)) *out = **cell;
}

void JS_GetOwnProperty(QJObjectBase* obj, RValue* out, char const* name) {
  JS_FindGetOwnPropertyHook(obj)(obj, out, name);
}

void JS_GetOwnPropertyView(QJObjectBase* obj, RValue* out, char const* name) {
  TGetOwnPropertyFunc hook = JS_FindGetOwnPropertyHook(obj);
  // The arguments hook is swapped for its view variant, so callers of this function never receive
  // a counted copy they would have to release.
  if (hook == JS_Argument_Get) hook = JS_Argument_GetView;
  hook(obj, out, name);
}

void JS_GetProperty(QJObjectBase* obj, RValue* out, char const* name) {
  // Starting unset means a null obj also answers "no property".
  JS_SetUnset(out);
  for (QJObjectBase* o = obj; o != nullptr; o = o->m_pPrototype) {
    JS_GetOwnPropertyView(o, out, name);
    if (!JS_IsUnset(out)) return;
  }
}

bool JS_HasProperty(QJObjectBase* obj, char const* name) {
  RValue found;
  JS_GetProperty(obj, &found, name);
  return !JS_IsUnset(&found);
}

void F_JS_Object_Get(QJObjectBase* obj, RValue* out, char const* name) {
  RValue found;
  JS_GetProperty(obj, &found, name);
  // An accessor found anywhere on the chain has its getter called with obj, not the holder, as
  // receiver.
  if (JS_IsAccessorRecord(&found)) {
    JS_SetUndefined(out);
    Call_Accessor_Get(obj, out, &found);
    return;
  }
  JS_SetUndefined(out);
  COPY_RValue(out, &found);
}

// The checks run in this order: an own accessor is puttable when it has a setter, and an own data
// property when it is writable. Otherwise the first inherited find decides: a data property by its
// writable bit, while an undefined holder or an accessor, like no find at all, leaves the answer
// to obj's extensibility. Example: an inherited read-only data property blocks the put even on an
// extensible obj.
bool JS_CanPut(QJObjectBase* obj, char const* name) {
  RValue own;
  JS_GetOwnPropertyView(obj, &own, name);
  if (JS_IsAccessorRecord(&own)) return JS_AccessorFunction(&own, 1) != nullptr;
  if (!JS_IsAbsentOrUndefined(&own)) return (own.flags & JS_ATTR_WRITABLE) != 0;
  if (obj->m_pPrototype == nullptr) return obj->IsExtensible();
  for (QJObjectBase* o = obj; o != nullptr; o = o->m_pPrototype) {
    RValue found;
    JS_GetOwnPropertyView(o, &found, name);
    if (JS_IsUnset(&found)) continue;
    if (KindOf(&found) == VALUE_UNDEFINED || JS_IsAccessorRecord(&found)) return obj->IsExtensible();
    return (found.flags & JS_ATTR_WRITABLE) != 0;
  }
  return obj->IsExtensible();
}

void JS_Object_Put(QJObjectBase* obj, RValue* value, char const* name, bool shouldThrow) {
  if (!JS_CanPut(obj, name)) {
    if (shouldThrow) JSThrowTypeError("NoMessage");
    return;
  }
  RValue own;
  JS_GetOwnPropertyView(obj, &own, name);
  RValue desc = *value;
  // An absent own property or an own accessor leads to the inherited search: the first accessor
  // found has its setter called with obj as receiver, and the first data property stops the
  // search; the value is then defined as a new own property with all attributes (7).
  if (JS_IsUnset(&own) || JS_IsAccessorRecord(&own)) {
    for (QJObjectBase* o = obj; o != nullptr; o = o->m_pPrototype) {
      RValue found;
      JS_GetOwnPropertyView(o, &found, name);
      if (JS_IsUnset(&found)) continue;
      if (JS_IsAccessorRecord(&found)) {
        Call_Accessor_Set(obj, value, &found);
        return;
      }
      break;
    }
    desc.flags = JS_ATTR_ALL;
    JS_FindDefineOwnPropertyHook(obj)(obj, name, &desc, shouldThrow);
    return;
  }
  // An existing own data property keeps its flags, and Array and Arguments objects route the write
  // through their own put so their element handling applies.
  desc.flags = own.flags;
  char const* cls = obj->m_pClassName;
  if (cls != nullptr && strcmp(cls, "Array") == 0)
    JS_Array_Put(obj, &desc, name);
  else if (cls != nullptr && strcmp(cls, "Arguments") == 0)
    JS_Argument_Put(obj, &desc, name);
  else
    JS_FindDefineOwnPropertyHook(obj)(obj, name, &desc, shouldThrow);
}
