// [[DefineOwnProperty]] of the script object model and the same-value test it uses.
#include <cmath>
#include <cstring>

#include "core/code_variable.h"
#include "script/js_conversions.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {

// Result codes of the define routines: 1 means accepted, while a refusal gives 2 when shouldThrow
// is set and 0 otherwise. No exception is raised here.
int Reject(bool shouldThrow) { return shouldThrow ? 2 : 0; }

// Compares two accessor halves. A null or unset half counts as absent, and two absent halves
// match. A given function never matches an absent half. Two present halves match only with the
// same kind and the same object pointer.
bool SameHalf(RValue const* a, RValue const* b) {
  bool aSet = a != nullptr && !JS_IsUnset(a);
  bool bSet = b != nullptr && !JS_IsUnset(b);
  if (!aSet || !bSet) return aSet == bSet;
  return KindOf(a) == KindOf(b) && a->pObj == b->pObj;
}

// Writes the descriptor's value into the property's cell with flags n.
int Write(QJObjectBase* obj, char const* name, RValue* desc, uint32_t n) {
  // A name without a slot is added through Add. An existing slot is overwritten in place through
  // JS_StoreCell with the new flags.
  if (Code_Variable_Find_Slot_From_Name(obj, name) < 0) {
    obj->Add(name, *desc, static_cast<int>(n));
    return 1;
  }
  JS_StoreCell(obj, obj->FindValue(name), desc, n);
  return 1;
}

// An accessor redefined by an accessor descriptor: a non-configurable one accepts only halves that are
// unchanged; halves the descriptor leaves unset keep the existing functions (in a new record).
int RedefineAccessor(QJObjectBase* obj, char const* name, RValue* desc, RValue* existing, bool shouldThrow) {
  QJObjectBase* from = desc->pObj;
  QJObjectBase* old = existing->pObj;
  bool configurable = (existing->flags & JS_ATTR_CONFIGURABLE) != 0;
  RValue* halves[2];
  for (int half = 0; half < 2; ++half) {
    RValue* given = JS_AccessorHalf(from, half);
    RValue* kept = JS_AccessorHalf(old, half);
    // Only halves the descriptor actually gives are checked, so a non-configurable accessor still
    // accepts a descriptor that gives just one unchanged half.
    if (!configurable && given != nullptr && !SameHalf(given, kept)) return Reject(shouldThrow);
    halves[half] = given != nullptr ? given : kept;
  }
  // Both halves go into a fresh record, which leaves the descriptor's record and the old record
  // unmodified.
  QJObjectBase* record = JS_NewAccessorRecord();
  RValue value;
  JS_SetObject(&value, record);
  for (int half = 0; half < 2; ++half)
    if (halves[half] != nullptr) JS_SetAccessorHalf(record, half, halves[half]->pObj);
  return Write(obj, name, &value, desc->flags);
}

}  // namespace

// Kinds must match before values are compared, so int32 5 and real 5 are different values.
bool JS_SameValue(RValue const* a, RValue const* b) {
  if (KindOf(a) != KindOf(b)) return false;
  switch (KindOf(a)) {
    case VALUE_REAL:
      // Two NaNs count as the same value.
      if (std::isnan(a->val) || std::isnan(b->val)) return std::isnan(a->val) && std::isnan(b->val);
      // +0 and -0 differ here through signbit.
      return a->val == b->val && std::signbit(a->val) == std::signbit(b->val);
    case VALUE_INT32:
      return a->v32 == b->v32;
    case VALUE_INT64:
      return a->v64 == b->v64;
    case VALUE_STRING:
      return strcmp(JS_TextOf(a), JS_TextOf(b)) == 0;
    case VALUE_BOOL:
      // Bools compare by truth, not by the stored real.
      return (a->val != 0.0) == (b->val != 0.0);
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      return true;
    case VALUE_OBJECT:
      return a->pObj == b->pObj;
    // Every other kind, unset included, never equals anything, not even itself.
    default:
      return false;
  }
}

int JS_DefineOwnProperty_Internal(QJObjectBase* obj, char const* name, RValue* desc, bool shouldThrow) {
  RValue existing;
  JS_GetOwnPropertyView(obj, &existing, name);
  // A new property is accepted only on an extensible object. It is stored with the descriptor's
  // flags as they are.
  if (JS_IsAbsentOrUndefined(&existing)) {
    if (!obj->IsExtensible()) return Reject(shouldThrow);
    JS_StoreCell(obj, obj->FindOrAllocValue(name), desc, desc->flags);
    return 1;
  }
  // An unset (generic) descriptor on an existing property changes nothing and succeeds.
  if (JS_IsGenericDescriptor(desc)) return 1;
  // A descriptor with the same value and exactly the same flags is a no-op success.
  if (KindOf(desc) == KindOf(&existing) && JS_SameValue(desc, &existing) && desc->flags == existing.flags) return 1;
  bool configurable = (existing.flags & JS_ATTR_CONFIGURABLE) != 0;
  // A non-configurable property can neither become configurable nor become enumerable.
  if (!configurable) {
    if ((desc->flags & JS_ATTR_CONFIGURABLE) != 0) return Reject(shouldThrow);
    if ((desc->flags & JS_ATTR_ENUMERABLE) != 0 && (existing.flags & JS_ATTR_ENUMERABLE) == 0)
      return Reject(shouldThrow);
  }
  bool descAccessor = JS_IsAccessorRecord(desc);
  bool existingAccessor = JS_IsAccessorRecord(&existing);
  // Switching between data and accessor needs a configurable property.
  if (descAccessor != existingAccessor) {
    if (!configurable) return Reject(shouldThrow);
    // The mask keeps the enumerable and configurable bits only where the old property had them;
    // other bits pass. For example, old flags configurable with a descriptor of
    // enumerable|configurable|writable store configurable|writable.
    return Write(obj, name, desc, desc->flags & (existing.flags | ~(JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE)));
  }
  if (descAccessor) return RedefineAccessor(obj, name, desc, &existing, shouldThrow);
  // A frozen data property accepts only the same value without writable.
  if (!configurable && (existing.flags & JS_ATTR_WRITABLE) == 0) {
    if ((desc->flags & JS_ATTR_WRITABLE) != 0) return Reject(shouldThrow);
    if (KindOf(desc) != KindOf(&existing)) return Reject(shouldThrow);
    if (!JS_SameValue(desc, &existing)) return Reject(shouldThrow);
  }
  return Write(obj, name, desc, desc->flags);
}

int JS_DefineOwnProperty(QJObjectBase* obj, char const* name, RValue* desc, bool shouldThrow) {
  return JS_FindDefineOwnPropertyHook(obj)(obj, name, desc, shouldThrow);
}

// A name that is not text goes through ToString first. A failed conversion is refused like any
// other rejection.
int JS_DefineOwnPropertyRV(QJObjectBase* obj, RValue* name, RValue* desc, bool shouldThrow) {
  if (KindOf(name) == VALUE_STRING) return JS_DefineOwnProperty(obj, JS_TextOf(name), desc, shouldThrow);
  RValue text = g_undefined;
  int code = F_JS_ToString(text, name);
  int result = code == 0 ? JS_DefineOwnProperty(obj, JS_TextOf(&text), desc, shouldThrow) : Reject(shouldThrow);
  // The converted text is released only after the define, since the name pointer borrows its
  // buffer.
  FREE_RValue(&text);
  return result;
}
