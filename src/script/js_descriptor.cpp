// Property descriptors: accessor records, descriptor objects <-> descriptors, and the descriptor tests.
#include "script/js_callable.h"
#include "script/js_conversions.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/garbage_collector.h"

namespace {

// Reads a descriptor field: present (along the prototypes) -> plain lookup into out (a borrowed view).
bool Field(QJObjectBase* obj, char const* name, RValue* out) {
  JS_GetProperty(obj, out, name);
  // An unset result means no object on the prototype chain has the field.
  return !JS_IsUnset(out);
}

// Checks a "get"/"set" field and stores it in the descriptor's accessor record; false when invalid.
bool TakeAccessorHalf(RValue* desc, RValue* field, int half, bool hasData) {
  // get or set together with value or writable makes the descriptor invalid.
  if (hasData) return false;
  bool callable = JS_IsCallable(*field);
  // undefined is accepted and leaves the half empty.
  if (!callable && KindOf(field) != VALUE_UNDEFINED) return false;
  // The first accessor field turns the descriptor into a record, keeping the attribute flags
  // gathered so far.
  if (!JS_IsAccessorRecord(desc)) {
    uint32_t flags = desc->flags;
    FREE_RValue(desc);
    JS_SetObject(desc, JS_NewAccessorRecord());
    desc->flags = flags;
  }
  JS_SetAccessorHalf(desc->pObj, half, callable ? field->pObj : nullptr);
  return true;
}

void DefineField(QJObjectBase* obj, char const* name, RValue value) {
  // Result fields are defined with all attributes set, through the object's hook, without
  // throwing.
  value.flags = JS_ATTR_ALL;
  JS_FindDefineOwnPropertyHook(obj)(obj, name, &value, false);
}

RValue BoolValue(bool b) {
  RValue v;
  JS_SetBool(&v, b);
  return v;
}

RValue HalfValue(RValue const* accessor, int half) {
  RValue v;
  QJObjectBase* function = JS_AccessorFunction(accessor, half);
  if (function != nullptr)
    JS_SetObject(&v, function);
  else
    JS_SetUndefined(&v);
  return v;
}

}  // namespace

// The old cell content is released first. A null function is stored as a null pointer of kind
// VALUE_ACCESSOR, so JS_AccessorHalf reports it as present.
void JS_SetAccessorHalf(QJObjectBase* record, int half, QJObjectBase* function) {
  RValue* cell = record->InternalGetQJVar(half);
  FREE_RValue(cell);
  cell->v64 = 0;
  cell->pObj = function;
  cell->flags = 0;
  cell->kind = VALUE_ACCESSOR;
  if (function != nullptr) DeterminePotentialRoot(record, function);
}

QJObjectBase* JS_NewAccessorRecord() {
  // Two cells, both unset, with no prototype and no class name.
  QJObjectBase* record = QJObjectBase::Alloc(2, VALUE_UNSET, false);
  record->m_kind = OBJECT_KIND_ACCESSOR;
  record->m_pPrototype = nullptr;
  record->m_pClassName = nullptr;
  return record;
}

RValue* JS_AccessorHalf(QJObjectBase* record, int half) {
  RValue* cell = JS_ExistingSlot(record, half);
  // Null both for a missing slot and for an unset cell.
  return cell != nullptr && !JS_IsUnset(cell) ? cell : nullptr;
}

QJObjectBase* JS_AccessorFunction(RValue const* accessor, int half) {
  if (!JS_IsAccessorRecord(accessor)) return nullptr;
  RValue* cell = JS_AccessorHalf(accessor->pObj, half);
  // Only an accessor-kind or object-kind cell holding a callable object yields a function.
  if (cell == nullptr || (KindOf(cell) != VALUE_ACCESSOR && KindOf(cell) != VALUE_OBJECT)) return nullptr;
  return JS_IsCallable_Object(cell->pObj) ? cell->pObj : nullptr;
}

// Unset is generic, a record is accessor, and any other value, undefined included, is data.
bool JS_IsGenericDescriptor(RValue const* desc) { return JS_IsUnset(desc); }
bool JS_IsAccessorDescriptor(RValue const* desc) { return JS_IsAccessorRecord(desc); }
bool JS_IsDataDescriptor(RValue const* desc) { return !JS_IsUnset(desc) && !JS_IsAccessorRecord(desc); }

int F_JS_ToPropertyDescriptor(RValue* out, RValue* value) {
  QJObjectBase* obj = JS_ObjectOf(value);
  if (obj == nullptr) return 1;
  // The result starts as undefined, so a descriptor object with only attribute fields becomes a
  // data descriptor holding undefined.
  JS_SetUndefined(out);
  bool hasData = false;
  RValue field;
  if (Field(obj, "value", &field)) {
    COPY_RValue(out, &field);
    out->flags = 0;
    hasData = true;
  }
  static constexpr struct {
    char const* name;
    uint32_t bit;
  } kAttributes[] = {{"enumerable", JS_ATTR_ENUMERABLE},
                     {"configurable", JS_ATTR_CONFIGURABLE},
                     {"writable", JS_ATTR_WRITABLE}};
  for (auto const& attribute : kAttributes) {
    if (!Field(obj, attribute.name, &field)) continue;
    if (JS_ToBoolean(field)) out->flags |= attribute.bit;
    // A writable field, even false, marks the descriptor as data. It is read before get and set so
    // that { writable: false, get: f } is rejected.
    if (attribute.bit == JS_ATTR_WRITABLE) hasData = true;
  }
  char const* halves[2] = {"get", "set"};
  for (int half = 0; half < 2; ++half) {
    // Invalid get or set releases the partial result and returns 1, the same code as for a
    // non-object.
    if (Field(obj, halves[half], &field) && !TakeAccessorHalf(out, &field, half, hasData)) {
      FREE_RValue(out);
      return 1;
    }
  }
  return 0;
}

void F_JS_FromPropertyDescriptor(RValue* out, RValue* desc) {
  if (JS_IsAbsentOrUndefined(desc)) {
    JS_SetUndefined(out);
    return;
  }
  QJObjectBase* obj = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  JS_SetObject(out, obj);
  if (JS_IsAccessorRecord(desc)) {
    // A half without a callable function appears as undefined.
    DefineField(obj, "get", HalfValue(desc, 0));
    DefineField(obj, "set", HalfValue(desc, 1));
  } else {
    DefineField(obj, "value", *desc);
    DefineField(obj, "writable", BoolValue((desc->flags & JS_ATTR_WRITABLE) != 0));
  }
  DefineField(obj, "enumerable", BoolValue((desc->flags & JS_ATTR_ENUMERABLE) != 0));
  DefineField(obj, "configurable", BoolValue((desc->flags & JS_ATTR_CONFIGURABLE) != 0));
}
