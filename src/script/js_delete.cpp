// Deletion of properties: the default delete hook and the configurability test of [[Delete]].
#include <cstring>

#include "core/code_variable.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {
// Only objects of class "Array" or "Arguments" keep elements in slot 1.
bool HasElements(QJObjectBase* obj) {
  char const* cls = obj->m_pClassName;
  return cls != nullptr && (strcmp(cls, "Array") == 0 || strcmp(cls, "Arguments") == 0);
}
}  // namespace

// An index name on such an object clears the element to undefined without checking
// configurability. The result is true only when the index lies inside the storage.
void JS_DeleteProperty(QJObjectBase* obj, RValue* out, char const* name, bool strict) {
  uint64_t index = 0;
  if (JS_IsIndexName(name, &index) && HasElements(obj)) {
    RValue* slot1 = JS_ExistingSlot(obj, 1);
    QJObjectBase* storage = slot1 != nullptr ? JS_ObjectOf(slot1) : nullptr;
    bool inside = storage != nullptr && storage->m_slots != nullptr && index < storage->m_numSlots;
    if (inside) {
      FREE_RValue(&storage->m_slots[index]);
      JS_SetUndefined(&storage->m_slots[index]);
    }
    JS_SetBool(out, inside);
    return;
  }
  RValue* cell = JS_ExistingSlot(obj, Code_Variable_Find_Slot_From_Name(obj, name));
  // Deleting an absent or unset property succeeds.
  if (cell == nullptr || JS_IsUnset(cell)) {
    JS_SetBool(out, true);
    return;
  }
  // A non-configurable property stays. TypeError is raised only in strict code, and false is the
  // result either way.
  if ((cell->flags & JS_ATTR_CONFIGURABLE) == 0) {
    if (strict) JSThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
    JS_SetBool(out, false);
    return;
  }
  FREE_RValue(cell);
  // The cell becomes unset, which marks the name as absent again.
  JS_SetUnset(cell);
  JS_SetBool(out, true);
}

// This only tests whether deletion is allowed; nothing is removed.
bool JS_Object_Delete(QJObjectBase* obj, char const* name, bool shouldThrow) {
  RValue own;
  JS_GetOwnPropertyView(obj, &own, name);
  if (JS_IsAbsentOrUndefined(&own) || (own.flags & JS_ATTR_CONFIGURABLE) != 0) return true;
  if (shouldThrow) JSThrowTypeError("NoMessage");
  return false;
}
