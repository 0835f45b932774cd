// Element access of Array and Arguments objects: index names, element storage (slot 1 of the object, cells
// indexed by element number, m_numSlots the length), and the puts and gets that use it.
#include <cstdio>
#include <cstring>

#include "core/argument_getters.h"
#include "core/context_stack.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {

// The element storage held in slot 1 of an Array or Arguments object, or null.
QJObjectBase* ElementStorage(QJObjectBase* obj) {
  RValue* cell = JS_ExistingSlot(obj, 1);
  return cell != nullptr ? JS_ObjectOf(cell) : nullptr;
}

// Cell `index` of an element storage, or null when the index is at or beyond its count.
RValue* ElementCell(QJObjectBase* storage, uint64_t index) {
  if (storage == nullptr || index >= storage->m_numSlots || storage->m_slots == nullptr) return nullptr;
  return &storage->m_slots[index];
}

void DefineNamed(QJObjectBase* obj, RValue* desc, char const* name) {
  JS_FindDefineOwnPropertyHook(obj)(obj, name, desc, false);
}

}  // namespace

bool JS_IsIndexName(char const* name, uint64_t* index) {
  if (name == nullptr || *name == '\0') return false;
  uint64_t value = 0;
  for (char const* p = name; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (index != nullptr) *index = value;
  return true;
}

bool JS_CheckArrayLength(double length) {
  if (length <= static_cast<double>(JS_ARRAY_MAX_LENGTH)) return true;
  char message[96];
  if (length < 1e20)
    std::snprintf(message, sizeof message, "Array length %.0f is above the limit of %llu", length,
                  static_cast<unsigned long long>(JS_ARRAY_MAX_LENGTH));
  else
    std::snprintf(message, sizeof message, "Array length %g is above the limit of %llu", length,
                  static_cast<unsigned long long>(JS_ARRAY_MAX_LENGTH));
  JSThrowRangeError(message);
  return false;
}

namespace {
// The cell of an element storage at index, grown into when needed; null when the length would pass the limit
// or the memory manager refused the growth (a RangeError is pending then; the storage stays as it was).
RValue* ArrayEntryCell(QJObjectBase* storage, unsigned long index) {
  // Checked before the growth: the storage would need index + 1 cells.
  if (!JS_CheckArrayLength(static_cast<double>(index) + 1.0)) return nullptr;
  if (index >= storage->m_capacity || storage->m_slots == nullptr) {
    uint64_t grown = static_cast<uint64_t>(storage->m_capacity) * 3 / 2;
    uint64_t size = grown > index + 1 ? grown : index + 1;
    uint32_t old = storage->m_slots == nullptr ? 0 : storage->m_capacity;
    void* slots = MemoryManager::ReAlloc(storage->m_slots, size * sizeof(RValue), MX_TAG, true);
    if (slots == nullptr) {  // reported by the memory manager
      JSThrowRangeError("Invalid array length");
      return nullptr;
    }
    storage->m_slots = static_cast<RValue*>(slots);
    for (uint64_t i = old; i < size; ++i) JS_SetUnset(&storage->m_slots[i]);
    storage->m_capacity = static_cast<uint32_t>(size);
  }
  if (index >= storage->m_numSlots) {
    for (uint64_t i = storage->m_numSlots; i < index; ++i)
      if (JS_IsUnset(&storage->m_slots[i])) JS_SetUndefined(&storage->m_slots[i]);
    storage->m_numSlots = static_cast<uint32_t>(index + 1);
  }
  return &storage->m_slots[index];
}
}  // namespace

int SetArrayEntry(QJObjectBase* storage, unsigned long index, RValue* value) {
  RValue* cell = ArrayEntryCell(storage, index);
  if (cell == nullptr) return 0;
  JS_StoreCell(storage, cell, value, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
  return 1;
}

int MoveArrayEntry(QJObjectBase* storage, unsigned long index, RValue value) {
  RValue* cell = ArrayEntryCell(storage, index);
  if (cell == nullptr) return 0;
  // A cell past the old end is unset, and only text and arrays hold anything to release.
  if (NeedsRelease(cell->kind)) {
    ContextStackScope context(storage);
    FREE_RValue(cell);
  }
  value.flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
  *cell = value;
  return 1;
}

void JS_Array_Put(QJObjectBase* obj, RValue* desc, char const* name) {
  uint64_t index = 0;
  QJObjectBase* storage = ElementStorage(obj);
  // Indices beyond int32 are kept as plain names.
  if (!JS_IsIndexName(name, &index) || index > INT32_MAX || storage == nullptr) {
    DefineNamed(obj, desc, name);
    return;
  }
  SetArrayEntry(storage, static_cast<unsigned long>(index), desc);
}

void JS_Argument_Put(QJObjectBase* obj, RValue* desc, char const* name) {
  uint64_t index = 0;
  RValue* cell = JS_IsIndexName(name, &index) ? ElementCell(ElementStorage(obj), index) : nullptr;
  // An index beyond the element storage never writes past it: it becomes a named property.
  if (cell == nullptr) {
    DefineNamed(obj, desc, name);
    return;
  }
  JS_StoreCell(ElementStorage(obj), cell, desc, desc->flags);
}

void JS_Argument_GetView(QJObjectBase* obj, RValue* out, char const* name) {
  uint64_t index = 0;
  if (JS_IsIndexName(name, &index)) {
    if (RValue* cell = ElementCell(ElementStorage(obj), index)) {
      *out = *cell;
      return;
    }
  }
  JS_DefaultGetOwnProperty(obj, out, name);
}

void JS_Argument_Get(QJObjectBase* obj, RValue* out, char const* name) {
  uint64_t index = 0;
  if (JS_IsIndexName(name, &index)) {
    if (RValue* cell = ElementCell(ElementStorage(obj), index)) {
      COPY_RValue(out, cell);
      return;
    }
  }
  JS_DefaultGetOwnProperty(obj, out, name);
}

int JSArrayGet(RValue* array, RValue* key, RValue* result) {
  QJObjectBase* obj = JS_ObjectOf(array);
  FREE_RValue(result);
  JS_SetUndefined(result);
  if (obj == nullptr) return 0;
  if (obj->m_pClassName != nullptr && strcmp(obj->m_pClassName, "Array") == 0) {
    if (KindOf(key) == VALUE_UNDEFINED) return 1;
    int64_t index = 0;
    if (KindOf(key) == VALUE_REAL) {
      index = DoubleToInt64(key->val);
    } else {
      // Any other key as a number: "007" is element 7 and "" element 0.
      RValue n = g_undefined;
      if (F_JS_ToInt32(n, key) != 0) return 0;
      index = static_cast<int32_t>(n.val);
    }
    RValue* cell = index >= 0 ? ElementCell(ElementStorage(obj), static_cast<uint64_t>(index)) : nullptr;
    if (cell != nullptr && !JS_IsUnset(cell)) COPY_RValue(result, cell);
    return 1;
  }
  RValue text = g_undefined;
  int read = 0;
  if (F_JS_ToString(text, key) == 0) {
    RValue own;
    JS_GetOwnPropertyView(obj, &own, JS_TextOf(&text));
    if (!JS_IsUnset(&own)) {
      COPY_RValue(result, &own);
      read = 1;
    }
  }
  FREE_RValue(&text);
  return read;
}
