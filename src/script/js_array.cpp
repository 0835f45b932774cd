/*
 * Makes Array objects and holds their element hooks and "length" accessor. An Array keeps a plain
 * object in slot 0 and its element storage in slot 1. The storage is itself an object whose
 * m_slots are the cells and whose m_numSlots is the length. "length" is an accessor record whose
 * getter and setter read and resize that storage. Digit names up to INT32_MAX go to the storage,
 * and every other name goes to the default property routines.
 */
#include "script/js_array.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "script/js_exception.h"
#include "script/js_function.h"
#include "script/js_property.h"
#include "script/js_standard_objects.h"
#include "script/js_value.h"
#include "script/object_base.h"
#include "script/script_ref.h"

QJObjectBase* g_pArrayPrototype = nullptr;

namespace {

QJObjectBase* Storage(QJObjectBase* obj) { return JS_ArrayStorage(obj); }

// Only plain decimal digits pass, so a sign, space or exponent sends the name to the default
// lookup.
bool DigitsOnly(char const* name) {
  for (char const* p = name; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

void SetResult(RValue& result, QJObjectBase* obj) {
  FREE_RValue(&result);
  JS_SetObject(&result, obj);
}

}  // namespace

QJObjectBase* JS_SetupProperty(void (*getter)(RValue&, CInstance*, CInstance*, int, RValue*),
                               void (*setter)(RValue&, CInstance*, CInstance*, int, RValue*)) {
  // Each routine becomes a native function object with declared length 0. Half 0 gets the getter
  // and half 1 the setter.
  QJObjectBase* record = JS_NewAccessorRecord();
  JS_SetAccessorHalf(record, 0, JS_NewFunctionObject(getter, 0));
  JS_SetAccessorHalf(record, 1, JS_NewFunctionObject(setter, 0));
  return record;
}

QJObjectBase* F_JSNewArray_NoArguments(int capacity) {
  QJObjectBase* array = JS_NewOrdinaryObject(g_pArrayPrototype, "Array");
  array->m_getOwnProperty = JS_Array_GetOwnProperty;
  array->m_defineOwnProperty = JS_Array_DefineOwnProperty;
  RValue length;
  JS_SetObject(&length, JS_SetupProperty(F_JS_Array_getLength, F_JS_Array_setLength));
  array->Add("length", length, static_cast<int>(JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE));
  // The storage gets room for capacity cells but a count of 0, so a new array has length 0. A
  // negative capacity is taken as 0.
  QJObjectBase* storage = QJObjectBase::Alloc(static_cast<unsigned>(capacity > 0 ? capacity : 0), VALUE_UNSET, true);
  storage->m_numSlots = 0;
  RValue storageValue;
  JS_SetObject(&storageValue, storage);
  JS_StoreCell(array, array->InternalGetQJVar(1), &storageValue, 0);
  // The first slot (an object's `prototype` property) holds a plain object whose "constructor" is the array.
  QJObjectBase* first = JS_NewOrdinaryObject(g_QJJSStandardBuiltInObjectPrototype, "Object");
  RValue arrayValue, firstValue;
  JS_SetObject(&arrayValue, array);
  first->Add("constructor", arrayValue, static_cast<int>(JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE));
  JS_SetObject(&firstValue, first);
  JS_StoreCell(array, array->InternalGetQJVar(0), &firstValue, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  return array;
}

void JS_Array_GetOwnProperty(QJObjectBase* obj, RValue* out, char const* name) {
  // An index above int32 is never an element: it was stored as a named property (see JS_Array_Put).
  uint64_t index = strtoull(name, nullptr, 10);
  if (!DigitsOnly(name) || index > INT32_MAX) {
    JS_DefaultGetOwnProperty(obj, out, name);
    return;
  }
  // An index past the count, or a storage without cells, answers unset rather than undefined, so
  // callers can tell a hole from a stored undefined.
  JS_SetUnset(out);
  QJObjectBase* storage = Storage(obj);
  if (storage != nullptr && storage->m_slots != nullptr && index < storage->m_numSlots)
    *out = storage->m_slots[index];
}

int JS_Array_DefineOwnProperty(QJObjectBase* obj, char const* name, RValue* desc, bool shouldThrow) {
  uint64_t index = 0;
  QJObjectBase* storage = Storage(obj);
  // Only names JS_IsIndexName accepts that also fit in int32 are stored as elements, and
  // SetArrayEntry's answer is returned as the define result.
  if (storage != nullptr && JS_IsIndexName(name, &index) && index <= INT32_MAX)
    return SetArrayEntry(storage, static_cast<unsigned long>(index), desc);
  return JS_DefineOwnProperty_Internal(obj, name, desc, shouldThrow);
}

void F_JS_Array_getLength(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  // The accessor passes the array itself as self.
  QJObjectBase* storage = Storage(reinterpret_cast<QJObjectBase*>(self));
  FREE_RValue(&result);
  JS_SetReal(&result, storage != nullptr ? storage->m_numSlots : 0);
}

void F_JS_Array_setLength(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* storage = Storage(reinterpret_cast<QJObjectBase*>(self));
  if (storage == nullptr || argc < 1) return;
  uint32_t n = QJGetUint32(args, 0);
  // A storage with no cells counts as empty, whatever m_numSlots says.
  uint32_t count = storage->m_slots != nullptr ? storage->m_numSlots : 0;
  // Shrinking always fits; a growth past what the storage holds changes nothing.
  if (n > count && !JS_CheckArrayLength(n)) return;
  // Cells past the new length are released before the reallocation. Shrinking 5 to 2 frees cells
  // 2, 3 and 4.
  for (uint32_t i = n; i < count; ++i) FREE_RValue(&storage->m_slots[i]);
  // A growth the memory manager refused (reported by it) changes nothing.
  void* slots = MemoryManager::ReAlloc(storage->m_slots, sizeof(RValue) * (n > 0 ? n : 1), MX_TAG, true);
  if (slots == nullptr) {
    JSThrowRangeError("Invalid array length");
    return;
  }
  storage->m_slots = static_cast<RValue*>(slots);
  // Growth fills only the new cells with undefined; growing 2 to 4 sets cells 2 and 3. Capacity
  // and count both end at n.
  for (uint32_t i = count; i < n; ++i) JS_SetUndefined(&storage->m_slots[i]);
  storage->m_capacity = n;
  storage->m_numSlots = n;
}

void F_JSArrayCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Only a single argument of a number kind is a length. Anything else, including one string,
  // becomes the elements.
  if (argc == 1 && (KindOf(&args[0]) == VALUE_REAL || KindOf(&args[0]) == VALUE_INT32 ||
                    KindOf(&args[0]) == VALUE_INT64)) {
    double x = JS_NumberOf(&args[0]);
    bool tooLarge = KindOf(&args[0]) == VALUE_INT64 && static_cast<uint64_t>(args[0].v64) > 0xFFFFFFFFull;
    // NaN, negatives, fractions and values above 4294967295 raise RangeError, so Array(2.5)
    // throws. An int64 above 32 bits is caught before it is turned into a double.
    if (tooLarge || std::isnan(x) || x < 0 || x > 4294967295.0 || x != std::floor(x)) {
      JSThrowRangeError("NoMessage");
      return;
    }
    // A valid length the storage cannot hold is refused before anything is made.
    if (!JS_CheckArrayLength(x)) return;
    const uint32_t length = static_cast<uint32_t>(x);
    QJObjectBase* array = F_JSNewArray_NoArguments(static_cast<int>(length));
    QJObjectBase* storage = Storage(array);
    // A length-made array keeps every cell unset, so Array(3) has length 3 and three holes.
    for (uint32_t i = 0; i < length; ++i) JS_SetUnset(&storage->m_slots[i]);
    storage->m_numSlots = length;
    SetResult(result, array);
    return;
  }
  QJObjectBase* array = F_JSNewArray_NoArguments(argc);
  QJObjectBase* storage = Storage(array);
  for (int i = 0; i < argc; ++i) SetArrayEntry(storage, static_cast<unsigned long>(i), &args[i]);
  SetResult(result, array);
}

void F_JSNewArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // A literal gets room for at least 8 cells up front.
  QJObjectBase* array = F_JSNewArray_NoArguments(argc > 8 ? argc : 8);
  QJObjectBase* storage = Storage(array);
  // Elements of an array literal carry every attribute.
  for (int i = 0; i < argc; ++i)
    if (SetArrayEntry(storage, static_cast<unsigned long>(i), &args[i]) != 0) storage->m_slots[i].flags = JS_ATTR_ALL;
  SetResult(result, array);
}

void F_NewZSLArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  // Fills result from the highest index down. With no arguments, result is left released.
  for (int i = argc - 1; i >= 0; --i) SET_RValue(&result, &args[i], i);
}

QJObjectBase* JS_SetupBuiltinProperty(bool (*getter)(CInstance*, int, RValue*), bool (*setter)(CInstance*, int, RValue*)) {
  QJObjectBase* record = JS_NewAccessorRecord();
  void* routines[2] = {reinterpret_cast<void*>(getter), reinterpret_cast<void*>(setter)};
  for (int half = 0; half < 2; ++half) {
    // A null routine is skipped, and that half stays as JS_NewAccessorRecord made it.
    if (routines[half] == nullptr) continue;
    RValue v;
    QJSetScriptRef(&v);
    // The routine pointer is stored as an own property. BuiltinAccessor in js_accessor.cpp reads
    // it back from there when the half is called.
    v.pObj->Add("[[Call_Cpp_Builtin]]", routines[half], 0);
    v.pObj->Add("length", static_cast<double>(half), 0);
    JS_SetAccessorHalf(record, half, v.pObj);
  }
  return record;
}
