// The methods of Array.prototype and Array.isArray. The generic methods work on any object through [[Get]],
// [[Put]], [[Delete]] and its "length"; the element-store methods read an Array's element storage directly.
// Every conversion or call reports done, not possible or exception pending; a pending exception ends the
// method at once. Lengths and indices are checked against the element storage's limit before any walk.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/js_array.h"
#include "script/js_call.h"
#include "script/js_conversions.h"
#include "script/js_exception.h"
#include "script/js_object_functions.h"
#include "script/js_property.h"
#include "script/js_value.h"
#include "script/object_base.h"

namespace {

// Methods get their this value through self, and it is the object itself.
QJObjectBase* This(CInstance* self) { return reinterpret_cast<QJObjectBase*>(self); }

// Every step below checks this after anything that may run script code, and stops at once when it
// is set.
bool Pending() { return g_fDoExceptionUnwind; }

// A decimal index name.
struct IndexName {
  // Twenty-four bytes hold the longest 64-bit decimal, 20 digits, plus the terminator.
  explicit IndexName(uint64_t i) { std::snprintf(text, sizeof text, "%" PRIu64, i); }
  char text[24];
};

void SetReal(RValue& result, double d) {
  FREE_RValue(&result);
  JS_SetReal(&result, d);
}

void SetObject(RValue& result, QJObjectBase* obj) {
  FREE_RValue(&result);
  JS_SetObject(&result, obj);
}

// A counted value read with [[Get]] (undefined when nothing is found).
struct Got {
  Got(QJObjectBase* obj, char const* name) {
    F_JS_Object_Get(obj, &value, name);
    // A missing property reads as unset and is turned into undefined here, so callers see one kind
    // of absent value.
    if (JS_IsUnset(&value)) JS_SetUndefined(&value);
  }
  ~Got() { FREE_RValue(&value); }
  Got(Got const&) = delete;
  Got& operator=(Got const&) = delete;
  RValue value = g_undefined;
};

// A counted copy of a value released at the end of the scope.
struct Held {
  explicit Held(RValue const* v) {
    // Null or unset input leaves the default undefined. Anything else is copied with a count, so
    // it outlives script code that overwrites its source cell.
    if (v == nullptr || JS_IsUnset(v)) return;
    COPY_RValue(&value, v);
  }
  ~Held() { FREE_RValue(&value); }
  Held(Held const&) = delete;
  Held& operator=(Held const&) = delete;
  RValue value = g_undefined;
};

void Put(QJObjectBase* obj, char const* name, RValue* value) { JS_Object_Put(obj, value, name, true); }

void PutLength(QJObjectBase* obj, double length) {
  RValue v;
  JS_SetReal(&v, length);
  Put(obj, "length", &v);
}

// The hook's answer is not used; only Pending() tells the caller that the delete failed.
void Delete(QJObjectBase* obj, char const* name) {
  RValue out = g_undefined;
  JS_FindDeletePropertyHook(obj)(obj, &out, name, true);
}

// The object's "length" as ToUint32, checked against the element storage's limit; false when an exception is
// pending (a length beyond the limit raises RangeError).
bool Length(QJObjectBase* obj, uint32_t* len) {
  Got got(obj, "length");
  if (Pending()) return false;
  RValue n = g_undefined;
  // A conversion that fails without an exception (code 1) becomes a TypeError here. Code 2 already
  // has one pending.
  if (F_JS_ToUint32(n, &got.value) != 0) {
    if (!Pending()) JSThrowTypeError("NoMessage");
    return false;
  }
  *len = static_cast<uint32_t>(n.val);
  // *len is written before the limit check, so callers must stop on false even though len holds a
  // value.
  return JS_CheckArrayLength(n.val);
}

// ToInt32 of an argument (fallback when absent or undefined); false when an exception is pending.
bool IntArgument(int argc, RValue* args, int i, int32_t fallback, int32_t* out) {
  // An absent or undefined argument takes the fallback; for example, slice's end defaults to len.
  if (i >= argc || KindOf(&args[i]) == VALUE_UNDEFINED) {
    *out = fallback;
    return true;
  }
  RValue n = g_undefined;
  int code = F_JS_ToInt32(n, &args[i]);
  if (code != 0) {
    if (code == 1) JSThrowTypeError("NoMessage");
    return false;
  }
  *out = static_cast<int32_t>(n.val);
  return true;
}

// A relative position (negative counts from len) clamped to 0..len.
uint32_t Relative(int32_t position, uint32_t len) {
  // The sum is done in 64 bits so len plus a negative position cannot wrap. With len 5, -2 gives
  // 3, -9 gives 0 and 7 gives 5.
  int64_t p = position < 0 ? static_cast<int64_t>(len) + position : position;
  if (p < 0) p = 0;
  return static_cast<uint32_t>(p > len ? len : p);
}

// The element storage of an Array this, or null after raising TypeError "NoMessage".
QJObjectBase* ThisStorage(CInstance* self) {
  QJObjectBase* storage = JS_ArrayStorage(This(self));
  if (storage == nullptr) JSThrowTypeError("NoMessage");
  return storage;
}

// Cell i of a storage when it is present (below the count and set), else null. Read again after each call
// of script code: a callback may change the array.
RValue* Present(QJObjectBase* storage, uint64_t i) {
  if (storage == nullptr || storage->m_slots == nullptr || i >= storage->m_numSlots) return nullptr;
  RValue* cell = &storage->m_slots[i];
  // An unset cell is a hole and answers null, just as an index past the count does.
  return JS_IsUnset(cell) ? nullptr : cell;
}

// A new Array and its storage.
QJObjectBase* NewArray(int capacity, QJObjectBase** storage) {
  QJObjectBase* array = F_JSNewArray_NoArguments(capacity);
  *storage = JS_ArrayStorage(array);
  return array;
}

// Stores an element defined with all attributes (flags 7); false when the storage cannot hold the index.
bool DefineElement(QJObjectBase* storage, uint64_t i, RValue* value) {
  // SetArrayEntry answers 0 when it cannot store. Only a stored cell gets the flags.
  if (SetArrayEntry(storage, static_cast<unsigned long>(i), value) == 0) return false;
  storage->m_slots[i].flags = JS_ATTR_ALL;
  return true;
}

// Only method objects are callable; every other kind (foreign kinds included) is not, and is never fatal.
bool IsMethod(RValue const* v) { return KindOf(v) == VALUE_OBJECT && JS_IsCallable_Object(v->pObj); }

// Calls a callback: 0 done, 1 the call cannot be made (the function has nothing to run), 2 pending.
int CallCallback(QJObjectBase* thisArg, RValue* result, RValue* callback, int argc, RValue* args) {
  // A callable object whose function has nothing to run answers 1 without a call. Otherwise
  // Call_ScriptRef's own code is returned.
  if (!IsMethod(callback) || !JS_CanRun(callback->pObj)) return 1;
  return Call_ScriptRef(thisArg, result, callback->pObj, argc, args);
}

// ToString appended to text: 0 done, 1 not possible, 2 pending.
int AppendText(std::string* text, RValue const* value) {
  RValue s = g_undefined;
  int code = F_JS_ToString(s, value);
  if (code == 0) text->append(JS_TextOf(&s));
  FREE_RValue(&s);
  return code;
}

}  // namespace

QJObjectBase* JS_ArrayStorage(QJObjectBase* obj) {
  // Only class "Array" with an existing slot 1 has storage. It is null when JS_ObjectOf gives null
  // for that slot.
  if (obj == nullptr || obj->m_pClassName == nullptr || strcmp(obj->m_pClassName, "Array") != 0) return nullptr;
  RValue* slot1 = JS_ExistingSlot(obj, 1);
  return slot1 != nullptr ? JS_ObjectOf(slot1) : nullptr;
}

void JS_Array_isArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Decided by class and storage alone, not by prototype.
  bool is = argc > 0 && JS_ArrayStorage(JS_ObjectOf(&args[0])) != nullptr;
  FREE_RValue(&result);
  JS_SetBool(&result, is);
}

// ---- generic methods ----

void JS_Array_prototype_join(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* obj = This(self);
  if (obj == nullptr) return JSThrowTypeError("NoMessage");
  uint32_t len = 0;
  if (!Length(obj, &len)) return;
  // The separator defaults to ",". Any given argument, even undefined, goes through F_JS_ToString
  // instead.
  std::string separator = ",";
  if (argc > 0) {
    separator.clear();
    int code = AppendText(&separator, &args[0]);
    // Code 1 raises the join TypeError, and code 2 returns with the exception already pending.
    if (code == 1) JSThrowTypeError("Array.join : toString on seperator caused exception");
    if (code != 0) return;
  }
  std::string text;
  bool afterAbsent = false;
  for (uint32_t i = 0; i < len; ++i) {
    IndexName name(i);
    if (i > 0 && !afterAbsent) text += separator;
    RValue element = g_undefined;
    F_JS_Object_Get(obj, &element, name.text);
    if (Pending()) return FREE_RValue(&element);
    afterAbsent = JS_IsUnset(&element);
    // Undefined and null add no text but keep their separators, so [1, undefined, 3] gives "1,,3".
    if (afterAbsent || KindOf(&element) == VALUE_UNDEFINED || KindOf(&element) == VALUE_NULL) continue;
    int code = AppendText(&text, &element);
    FREE_RValue(&element);
    if (code == 1) JSThrowTypeError("Array.join : toString on element caused exception");
    if (code != 0) return;
  }
  FREE_RValue(&result);
  QJCreateString(&result, text.c_str());
}

void JS_Array_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  QJObjectBase* obj = This(self);
  if (obj == nullptr) return JSThrowTypeError("NoMessage");
  Got join(obj, "join");
  if (Pending()) return;
  if (IsMethod(&join.value)) {
    // A callable join is called with this as its this value, and its answer becomes the result
    // directly.
    Call_ScriptRef(obj, &result, join.value.pObj, 0, nullptr);
    return;
  }
  // Otherwise the Object toString routine runs with the same arguments. When JS_ObjectFunction
  // finds none, result is left untouched.
  if (TJSRoutine objectToString = JS_ObjectFunction("toString")) objectToString(result, self, other, argc, args);
}

void JS_Array_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QJObjectBase* obj = This(self);
  if (obj == nullptr) return JSThrowTypeError("NoMessage");
  uint32_t len = 0;
  if (!Length(obj, &len)) return;
  std::string text;
  bool afterAbsent = false;
  for (uint32_t i = 0; i < len; ++i) {
    IndexName name(i);
    if (i > 0 && !afterAbsent) text += ",";
    RValue element = g_undefined;
    F_JS_Object_Get(obj, &element, name.text);
    if (Pending()) return FREE_RValue(&element);
    afterAbsent = JS_IsUnset(&element);
    if (afterAbsent || KindOf(&element) == VALUE_UNDEFINED || KindOf(&element) == VALUE_NULL) continue;
    RValue wrapped = g_undefined;
    // Each element is wrapped with ToObject, and toLocaleString is looked up on the wrapper. A
    // wrapper without a callable toLocaleString adds no text for that element.
    int code = F_JS_ToObject(wrapped, &element);
    FREE_RValue(&element);
    if (code != 0) {
      FREE_RValue(&wrapped);
      if (code == 1) JSThrowTypeError("Array.toLocaleString : toString on element caused exception");
      return;
    }
    QJObjectBase* target = JS_ObjectOf(&wrapped);
    Got method(target, "toLocaleString");
    if (!Pending() && IsMethod(&method.value)) {
      RValue out = g_undefined;
      Call_ScriptRef(target, &out, method.value.pObj, 0, nullptr);
      // A string answer is appended as it is. Any other answer goes through ToString, and a failed
      // conversion raises TypeError.
      if (!Pending() && KindOf(&out) == VALUE_STRING) text += JS_TextOf(&out);
      else if (!Pending() && AppendText(&text, &out) == 1) JSThrowTypeError("NoMessage");
      FREE_RValue(&out);
    }
    FREE_RValue(&wrapped);
    if (Pending()) return;
  }
  FREE_RValue(&result);
  QJCreateString(&result, text.c_str());
}

// pop and shift: this and its length with the result undefined, then the element named `index` (len - 1 for
// pop, 0 for shift) read into the result. False when there is nothing more to do.
static bool TakeElement(CInstance* self, RValue& result, bool last, QJObjectBase** obj, uint32_t* len) {
  *obj = This(self);
  // The comma form raises TypeError and then answers false.
  if (*obj == nullptr) return JSThrowTypeError("NoMessage"), false;
  if (!Length(*obj, len)) return false;
  FREE_RValue(&result);
  JS_SetUndefined(&result);
  if (*len == 0) {
    // For length 0, shift still writes length 0, pop writes nothing, and both answer undefined.
    if (!last) PutLength(*obj, 0);
    return false;
  }
  IndexName name(last ? *len - 1 : 0);
  F_JS_Object_Get(*obj, &result, name.text);
  // A missing element reads as undefined, not unset, so the method's answer is always a defined
  // value.
  if (JS_IsUnset(&result)) JS_SetUndefined(&result);
  return !Pending();
}

void JS_Array_prototype_pop(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QJObjectBase* obj = nullptr;
  uint32_t len = 0;
  if (!TakeElement(self, result, true, &obj, &len)) return;
  // TakeElement only answers true for len of at least 1, so len - 1 cannot wrap.
  IndexName last(len - 1);
  Delete(obj, last.text);
  if (Pending()) return;
  PutLength(obj, len - 1);
}

void JS_Array_prototype_push(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* obj = This(self);
  if (obj == nullptr) return JSThrowTypeError("NoMessage");
  if (argc == 1) {
    // The common append goes straight to the element storage.
    if (QJObjectBase* storage = JS_ArrayStorage(obj)) {
      if (SetArrayEntry(storage, storage->m_numSlots, &args[0]) == 0) return;
      return SetReal(result, storage->m_numSlots);
    }
  }
  uint32_t len = 0;
  if (!Length(obj, &len)) return;
  uint64_t n = len;
  // The whole new length is checked before any store, so a push that would pass the limit writes
  // nothing.
  if (!JS_CheckArrayLength(static_cast<double>(n) + argc)) return;
  for (int i = 0; i < argc; ++i, ++n) {
    IndexName name(n);
    Put(obj, name.text, &args[i]);
    if (Pending()) return;
  }
  PutLength(obj, static_cast<double>(n));
  if (Pending()) return;
  SetReal(result, static_cast<double>(n));
}

void JS_Array_prototype_reverse(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QJObjectBase* obj = This(self);
  if (obj == nullptr) return JSThrowTypeError("NoMessage");
  uint32_t len = 0;
  if (!Length(obj, &len)) return;
  // Pairs swap from the outside in. With len 5 the pairs are (0,4) and (1,3), and 2 stays put.
  for (uint32_t lower = 0; lower < len / 2; ++lower) {
    uint32_t upper = len - 1 - lower;
    IndexName lowerName(lower), upperName(upper);
    Got lowerValue(obj, lowerName.text);
    if (Pending()) return;
    Got upperValue(obj, upperName.text);
    if (Pending()) return;
    // Existence is tested apart from the reads, so a hole and an undefined element are told apart.
    // A hole on one side takes the other value across and deletes the old name.
    bool lowerExists = JS_HasProperty(obj, lowerName.text);
    bool upperExists = JS_HasProperty(obj, upperName.text);
    if (lowerExists && upperExists) {
      Put(obj, lowerName.text, &upperValue.value);
      if (!Pending()) Put(obj, upperName.text, &lowerValue.value);
    } else if (upperExists) {
      Put(obj, lowerName.text, &upperValue.value);
      if (!Pending()) Delete(obj, upperName.text);
    } else if (lowerExists) {
      Delete(obj, lowerName.text);
      if (!Pending()) Put(obj, upperName.text, &lowerValue.value);
    }
    if (Pending()) return;
  }
  SetObject(result, obj);
}

void JS_Array_prototype_shift(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QJObjectBase* obj = nullptr;
  uint32_t len = 0;
  if (!TakeElement(self, result, false, &obj, &len)) return;
  // Each element moves down one. A hole at k deletes k - 1, so holes keep their places among the
  // elements.
  for (uint32_t k = 1; k < len; ++k) {
    IndexName from(k), to(k - 1);
    if (JS_HasProperty(obj, from.text)) {
      Got value(obj, from.text);
      if (!Pending()) Put(obj, to.text, &value.value);
    } else {
      Delete(obj, to.text);
    }
    if (Pending()) return;
  }
  IndexName last(len - 1);
  Delete(obj, last.text);
  // The last index is deleted before the length is written, and length is only written when the
  // delete raised nothing.
  if (!Pending()) PutLength(obj, len - 1);
}

void JS_Array_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* obj = This(self);
  if (obj == nullptr) return JSThrowTypeError("NoMessage");
  uint32_t len = 0;
  int32_t start = 0, end = 0;
  if (!Length(obj, &len) || !IntArgument(argc, args, 0, 0, &start) ||
      !IntArgument(argc, args, 1, static_cast<int32_t>(len), &end))
    return;
  // With len 5, slice(1, -1) copies indices 1 to 3 into positions 0 to 2.
  uint32_t from = Relative(start, len), to = Relative(end, len);
  QJObjectBase* storage = nullptr;
  QJObjectBase* array = NewArray(0, &storage);
  for (uint32_t k = from; k < to; ++k) {
    IndexName name(k);
    // Holes are skipped, and each found element is stored at its offset k - from.
    if (!JS_HasProperty(obj, name.text)) continue;
    Got value(obj, name.text);
    if (Pending() || !DefineElement(storage, k - from, &value.value)) return;
  }
  SetObject(result, array);
}

void JS_Array_prototype_splice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* obj = This(self);
  if (obj == nullptr) return JSThrowTypeError("NoMessage");
  uint32_t len = 0;
  int32_t startArg = 0, deleteArg = 0;
  if (!Length(obj, &len) || !IntArgument(argc, args, 0, 0, &startArg) || !IntArgument(argc, args, 1, 0, &deleteArg))
    return;
  uint32_t start = Relative(startArg, len);
  // A negative delete count means 0, and the count is capped at the elements after start. With len
  // 5, start 3 and count 10, it deletes 2.
  uint32_t deleteCount = deleteArg < 0 ? 0 : static_cast<uint32_t>(deleteArg);
  if (deleteCount > len - start) deleteCount = len - start;
  uint32_t itemCount = argc > 2 ? static_cast<uint32_t>(argc - 2) : 0;
  // The final length is checked before anything is read, moved or removed.
  if (!JS_CheckArrayLength(static_cast<double>(len) - deleteCount + itemCount)) return;
  QJObjectBase* storage = nullptr;
  // removed collects the deleted elements at offsets from 0 and becomes the result.
  QJObjectBase* removed = NewArray(0, &storage);
  for (uint32_t k = 0; k < deleteCount; ++k) {
    IndexName from(start + k);
    if (!JS_HasProperty(obj, from.text)) continue;
    Got value(obj, from.text);
    if (Pending() || !DefineElement(storage, k, &value.value)) return;
  }
  // move copies one index to another, or deletes the target when the source is a hole. It answers
  // false on a pending exception.
  auto move = [obj](uint32_t from, uint32_t to) {
    IndexName fromName(from), toName(to);
    if (JS_HasProperty(obj, fromName.text)) {
      Got value(obj, fromName.text);
      if (!Pending()) Put(obj, toName.text, &value.value);
    } else {
      Delete(obj, toName.text);
    }
    return !Pending();
  };
  // Shrinking moves the tail down, walking upward so each source is read before it is overwritten,
  // and then deletes the freed top indices. With len 6, start 1, delete 3 and insert 1, it moves 4
  // to 2 and 5 to 3, then deletes 5 and 4.
  if (itemCount < deleteCount) {
    for (uint32_t k = start; k < len - deleteCount; ++k)
      if (!move(k + deleteCount, k + itemCount)) return;
    for (uint32_t k = len; k > len - deleteCount + itemCount; --k) {
      IndexName name(k - 1);
      Delete(obj, name.text);
      if (Pending()) return;
    }
  } else if (itemCount > deleteCount) {
    // Growing walks downward from the top for the same reason. With len 3, start 1, delete 0 and
    // insert 2, it moves 2 to 4 and then 1 to 3.
    for (uint32_t k = len - deleteCount; k > start; --k)
      if (!move(k + deleteCount - 1, k + itemCount - 1)) return;
  }
  // The new items are then written from start onwards, and the length is written last.
  for (uint32_t k = 0; k < itemCount; ++k) {
    IndexName name(start + k);
    Put(obj, name.text, &args[k + 2]);
    if (Pending()) return;
  }
  PutLength(obj, static_cast<double>(len) - deleteCount + itemCount);
  if (Pending()) return;
  SetObject(result, removed);
}

// ---- element-store methods ----

void JS_Array_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  if (This(self) == nullptr) return JSThrowTypeError("NoMessage");
  QJObjectBase* storage = nullptr;
  QJObjectBase* array = NewArray(0, &storage);
  RValue thisValue;
  JS_SetObject(&thisValue, This(self));
  // The this value comes first (a = -1), then each argument. An Array adds its present cells at
  // the end of the new storage; any other value adds its ToString text as one element.
  for (int a = -1; a < argc; ++a) {
    RValue* item = a < 0 ? &thisValue : &args[a];
    if (QJObjectBase* from = JS_ArrayStorage(JS_ObjectOf(item))) {
      for (uint32_t i = 0; i < from->m_numSlots; ++i) {
        RValue* cell = Present(from, i);
        if (cell != nullptr && SetArrayEntry(storage, storage->m_numSlots, cell) == 0) return;
      }
      continue;
    }
    RValue text = g_undefined;
    int code = F_JS_ToString(text, item);
    // A failed store is treated as pending (code 2), so the method ends without a TypeError.
    if (code == 0 && SetArrayEntry(storage, storage->m_numSlots, &text) == 0) code = 2;
    FREE_RValue(&text);
    if (code == 1) JSThrowTypeError("Array.concat : toString on element caused exception");
    if (code != 0) return;
  }
  SetObject(result, array);
}

void JS_Array_prototype_unshift(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* storage = ThisStorage(self);
  if (storage == nullptr) return;
  uint32_t count = storage->m_numSlots;
  if (argc > 0) {
    uint64_t total = static_cast<uint64_t>(count) + static_cast<uint64_t>(argc);
    if (!JS_CheckArrayLength(static_cast<double>(total))) return;
    // Grows to exactly the new count (the last store), then moves the old cells up as whole values.
    RValue undefined = g_undefined;
    // Storing at total - 1 grows the storage to total cells. That placeholder is released at once,
    // because the memmove below overwrites its slot with the old last cell.
    if (SetArrayEntry(storage, static_cast<unsigned long>(total - 1), &undefined) == 0) return;
    FREE_RValue(&storage->m_slots[total - 1]);
    // The old cells move as whole bit copies, so their counts do not change. With [a, b],
    // unshift(x) moves a and b to 1 and 2.
    std::memmove(&storage->m_slots[argc], &storage->m_slots[0], sizeof(RValue) * count);
    for (int i = 0; i < argc; ++i) {
      // After the memmove each vacated cell still holds a bit copy of a value now owned higher up.
      // Clearing it to unset first keeps the store from releasing that value.
      JS_SetUnset(&storage->m_slots[i]);
      JS_StoreCell(storage, &storage->m_slots[i], &args[i], JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    }
    storage->m_numSlots = static_cast<uint32_t>(total);
    storage->m_capacity = static_cast<uint32_t>(total);
  }
  SetReal(result, storage->m_numSlots);
}

void JS_Array_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* storage = ThisStorage(self);
  int32_t start = 0;
  if (storage == nullptr || !IntArgument(argc, args, 1, 0, &start)) return;
  // search is a bit copy used only for comparison and is never released.
  RValue search = argc > 0 ? args[0] : g_undefined;
  uint32_t count = storage->m_numSlots;
  double found = -1;
  // A negative start counts from the end.
  for (uint32_t i = Relative(start, count); i < count; ++i) {
    RValue* cell = Present(storage, i);
    // Holes never match. With count 5, start -2 begins the search at index 3.
    if (cell != nullptr && JS_Global_abstractStrictEqualityComparison(cell, &search)) {
      found = i;
      break;
    }
  }
  SetReal(result, found);
}

void JS_Array_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* storage = ThisStorage(self);
  uint32_t count = storage != nullptr ? storage->m_numSlots : 0;
  int32_t start = 0;
  // The default start is the last index, count - 1.
  if (storage == nullptr || !IntArgument(argc, args, 1, static_cast<int32_t>(count) - 1, &start)) return;
  RValue search = argc > 0 ? args[0] : g_undefined;
  double found = -1;
  // A negative start finds nothing; a start past the end begins at the last element.
  int64_t from = start < 0 ? -1 : (static_cast<int64_t>(start) >= count ? static_cast<int64_t>(count) - 1 : start);
  // With count 5, a start of 9 begins at index 4; holes are passed over.
  for (int64_t i = from; i >= 0; --i) {
    RValue* cell = Present(storage, static_cast<uint64_t>(i));
    if (cell != nullptr && JS_Global_abstractStrictEqualityComparison(cell, &search)) {
      found = static_cast<double>(i);
      break;
    }
  }
  SetReal(result, found);
}

namespace {

// The order of Walk indexes kWalkMessages.
enum class Walk { Every, Some, ForEach, Map, Filter };

struct WalkMessages {
  char const* notCallable;
  char const* callFailed;
};

// One message pair per Walk in enum order. notCallable is used when the callback is absent or not
// a method, and callFailed when the call cannot be made.
constexpr WalkMessages kWalkMessages[] = {
    {"Could not call comparison function from Array.prototype.every",
     "Type error occurred in function called by Array.prototype.every"},
    {"Could not call comparison function from Array.prototype.some",
     "Type error occurred in function called by Array.prototype.some"},
    {"Could not call comparison function from Array.prototype.forEach",
     "Type error occurred in function called by Array.prototype.forEach"},
    {"Could not call comparison function from Array.prototype.map",
     "Type error occurred in function called by Array.prototype.map"},
    {"Could not call comparison function from Array.prototype.filter",
     "Type error occurred in function called by Array.prototype.filter"}};

// every, some, forEach, map and filter: the callback over each present cell below the count read at the start.
void WalkElements(Walk walk, RValue& result, CInstance* self, int argc, RValue* args) {
  WalkMessages const& messages = kWalkMessages[static_cast<int>(walk)];
  QJObjectBase* array = This(self);
  QJObjectBase* storage = ThisStorage(self);
  if (storage == nullptr) return;
  if (argc < 1 || !IsMethod(&args[0])) return JSThrowTypeError(messages.notCallable);
  // The second argument's object is the callback's this value. It is null when there is no second
  // argument.
  QJObjectBase* thisArg = argc > 1 ? JS_ObjectOf(&args[1]) : nullptr;
  // The count is read once, so elements added by the callback are not visited. Present still
  // checks each index against the live count.
  uint32_t count = storage->m_numSlots;
  QJObjectBase* outStorage = nullptr;
  QJObjectBase* out = nullptr;
  if (walk == Walk::Map) {
    // map's array gets the same length with every cell unset, so holes in the source stay holes in
    // the result.
    out = NewArray(static_cast<int>(count), &outStorage);
    for (uint32_t i = 0; i < count; ++i) JS_SetUnset(&outStorage->m_slots[i]);
    outStorage->m_numSlots = count;
  } else if (walk == Walk::Filter) {
    out = NewArray(0, &outStorage);
  }
  // every starts true and some starts false, and an empty array keeps that answer.
  bool answer = walk == Walk::Every;
  for (uint32_t i = 0; i < count; ++i) {
    RValue* cell = Present(storage, i);
    if (cell == nullptr) continue;
    // The element is held with a count across the call, because the callback may overwrite or
    // remove its cell.
    Held element(cell);
    RValue callArgs[3];
    callArgs[0] = element.value;
    // The callback gets the element, its index as a number, and the array.
    JS_SetReal(&callArgs[1], i);
    JS_SetObject(&callArgs[2], array);
    RValue returned = g_undefined;
    int code = CallCallback(thisArg, &returned, &args[0], 3, callArgs);
    if (code != 0) {
      FREE_RValue(&returned);
      if (code == 1) JSThrowTypeError(messages.callFailed);
      return;
    }
    bool truth = JS_ToBoolean(returned);
    bool stored = true;
    if (walk == Walk::Map) stored = SetArrayEntry(outStorage, i, &returned) != 0;
    // filter appends kept elements one after another, so their indices close up.
    if (walk == Walk::Filter && truth) stored = SetArrayEntry(outStorage, outStorage->m_numSlots, &element.value) != 0;
    FREE_RValue(&returned);
    if (!stored) return;
    if (walk == Walk::Every && !truth) {
      answer = false;
      break;
    }
    if (walk == Walk::Some && truth) {
      answer = true;
      break;
    }
  }
  FREE_RValue(&result);
  // map and filter answer their new array, forEach answers undefined, and every and some answer a
  // boolean.
  if (out != nullptr)
    JS_SetObject(&result, out);
  else if (walk == Walk::ForEach)
    JS_SetUndefined(&result);
  else
    JS_SetBool(&result, answer);
}

// reduce (step 1) and reduceRight (step -1).
void Reduce(bool fromRight, RValue& result, CInstance* self, int argc, RValue* args) {
  char const* notCallable = fromRight ? "Could not call comparison function from Array.prototype.reduceRight"
                                      : "Could not call comparison function from Array.prototype.reduce";
  char const* callFailed = fromRight ? "Type error occurred in function called by Array.prototype.reduceRight"
                                     : "Type error occurred in function called by Array.prototype.reduce";
  QJObjectBase* array = This(self);
  QJObjectBase* storage = ThisStorage(self);
  if (storage == nullptr) return;
  if (argc < 1 || !IsMethod(&args[0])) return JSThrowTypeError(notCallable);
  int64_t count = storage->m_numSlots;
  int64_t i = fromRight ? count - 1 : 0;
  int64_t const step = fromRight ? -1 : 1;
  RValue accumulator = g_undefined;
  // The initial value is copied with a count, so the accumulator owns it.
  if (argc > 1) {
    COPY_RValue(&accumulator, &args[1]);
  } else {
    // With no initial value and no element there is nothing to start from.
    if (count == 0) return JSThrowTypeError("NoMessage");
    // Without an initial value, the cell at the starting index seeds the accumulator, and the walk
    // begins one step past it.
    if (RValue* first = Present(storage, static_cast<uint64_t>(i))) COPY_RValue(&accumulator, first);
    i += step;
  }
  for (; i >= 0 && i < count; i += step) {
    RValue* cell = Present(storage, static_cast<uint64_t>(i));
    if (cell == nullptr) continue;
    Held element(cell);
    RValue callArgs[4];
    callArgs[0] = accumulator;
    callArgs[1] = element.value;
    JS_SetReal(&callArgs[2], static_cast<double>(i));
    JS_SetObject(&callArgs[3], array);
    RValue returned = g_undefined;
    // The callback gets accumulator, element, index and array, and runs with a null this.
    int code = CallCallback(nullptr, &returned, &args[0], 4, callArgs);
    // The returned value replaces the accumulator before the code is checked, so on failure that
    // is the value released.
    FREE_RValue(&accumulator);
    accumulator = returned;
    if (code != 0) {
      FREE_RValue(&accumulator);
      if (code == 1) JSThrowTypeError(callFailed);
      return;
    }
  }
  FREE_RValue(&result);
  // The result takes over the accumulator's count.
  result = accumulator;
}

}  // namespace

void JS_Array_prototype_every(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { WalkElements(Walk::Every, r, s, c, a); }
void JS_Array_prototype_some(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { WalkElements(Walk::Some, r, s, c, a); }
void JS_Array_prototype_forEach(RValue& r, CInstance* s, CInstance*, int c, RValue* a) {
  WalkElements(Walk::ForEach, r, s, c, a);
}
void JS_Array_prototype_map(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { WalkElements(Walk::Map, r, s, c, a); }
void JS_Array_prototype_filter(RValue& r, CInstance* s, CInstance*, int c, RValue* a) {
  WalkElements(Walk::Filter, r, s, c, a);
}
void JS_Array_prototype_reduce(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { Reduce(false, r, s, c, a); }
void JS_Array_prototype_reduceRight(RValue& r, CInstance* s, CInstance*, int c, RValue* a) { Reduce(true, r, s, c, a); }

// ---- sort ----

namespace {

constexpr char kSortConvert[] = "Could not convert array entry to string in call to Array.prototype.sort.";

// Holes (unset) and undefined are treated alike and order after everything else.
bool IsUndefinedCell(RValue const* v) { return KindOf(v) == VALUE_UNDEFINED || KindOf(v) == VALUE_UNSET; }

}  // namespace

int SortCompare(RValue const* a, RValue const* b, int* order) {
  // An undefined a orders after b (order 1) even when b is undefined too.
  if (IsUndefinedCell(a)) return *order = 1, 0;
  if (IsUndefinedCell(b)) return *order = -1, 0;
  RValue ta = g_undefined, tb = g_undefined;
  int code = F_JS_ToString(ta, a);
  if (code == 0) code = F_JS_ToString(tb, b);
  if (code == 0) {
    // Texts are compared bytewise, so "10" orders before "9".
    int c = strcmp(JS_TextOf(&ta), JS_TextOf(&tb));
    *order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  FREE_RValue(&ta);
  FREE_RValue(&tb);
  return code;
}

int SortCompareProvided(RValue* comparefn, RValue const* a, RValue const* b, int* order) {
  RValue callArgs[2];
  // Holes reach the comparator as undefined.
  callArgs[0] = IsUndefinedCell(a) ? g_undefined : *a;
  callArgs[1] = IsUndefinedCell(b) ? g_undefined : *b;
  RValue returned = g_undefined;
  int code = CallCallback(nullptr, &returned, comparefn, 2, callArgs);
  if (code == 0) {
    RValue number = g_undefined;
    code = F_JS_ToNumber(number, &returned);
    // A ToNumber result that is not a real counts as 0. For example, 0.5 gives 0 and -1.5 gives
    // -1.
    double d = code == 0 && KindOf(&number) == VALUE_REAL ? number.val : 0.0;
    // Truncated toward zero: a fraction of either sign counts as equal; NaN also does.
    *order = d <= -1.0 ? -1 : (d >= 1.0 ? 1 : 0);
  }
  FREE_RValue(&returned);
  return code;
}

namespace {

// The quicksort over the element storage: middle pivot moved to lo, one partition pass, then the lower range
// before the upper one. The ranges wait on an explicit stack in the order the recursion would take them, so
// a long run of equal or ordered cells cannot exhaust the call stack. A compare that is not done ends the
// whole sort; the cells exchanged so far stay where they are. A comparator that shortens the array ends it too.
int QuickSort(QJObjectBase* storage, RValue* comparefn) {
  struct Range {
    int64_t lo, hi;
  };
  // The first range covers the whole storage. An empty storage gives hi = -1, which the lo >= hi
  // check drops.
  std::vector<Range> pending{{0, static_cast<int64_t>(storage->m_numSlots) - 1}};
  auto exchange = [storage](int64_t i, int64_t j) {
    RValue t = storage->m_slots[i];
    storage->m_slots[i] = storage->m_slots[j];
    storage->m_slots[j] = t;
  };
  while (!pending.empty()) {
    Range r = pending.back();
    pending.pop_back();
    if (r.lo >= r.hi) continue;
    // An earlier comparison may have shrunk the storage or removed its cells. The sort then stops
    // quietly with code 0.
    if (static_cast<uint64_t>(r.hi) >= storage->m_numSlots || storage->m_slots == nullptr) return 0;
    // The middle cell becomes the pivot at lo; with lo 0 and hi 9 it is cell 4.
    exchange((r.lo + r.hi) / 2, r.lo);
    int64_t last = r.lo;
    for (int64_t i = r.lo + 1; i <= r.hi; ++i) {
      int order = 0;
      int code;
      RValue* a = &storage->m_slots[i];
      RValue* pivot = &storage->m_slots[r.lo];
      // With no comparator and neither side an object, no script can run, so the cells are
      // compared in place.
      if (comparefn == nullptr && KindOf(a) != VALUE_OBJECT && KindOf(pivot) != VALUE_OBJECT) {
        code = SortCompare(a, pivot, &order);
      } else {
        // Script code runs (a comparator, a toString): it sees counted copies and may change the array.
        Held heldA(a), heldPivot(pivot);
        code = comparefn == nullptr ? SortCompare(&heldA.value, &heldPivot.value, &order)
                                    : SortCompareProvided(comparefn, &heldA.value, &heldPivot.value, &order);
        if (code == 0 && (storage->m_slots == nullptr || static_cast<uint64_t>(r.hi) >= storage->m_numSlots)) return 0;
      }
      if (code != 0) return code;
      // Cells that order before the pivot gather just after lo, and last marks the end of that
      // run.
      if (order < 0) exchange(++last, i);
    }
    // The pivot moves to last, between the two runs, and is never compared again.
    exchange(r.lo, last);
    pending.push_back({last + 1, r.hi});
    // The lower range is pushed last, so it is popped and sorted first.
    pending.push_back({r.lo, last - 1});
  }
  return 0;
}

}  // namespace

void JS_Array_prototype_sort(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QJObjectBase* storage = ThisStorage(self);
  if (storage == nullptr) return;
  RValue* comparefn = nullptr;
  if (argc > 0) {
    // Any given first argument that is not a method, undefined included, raises TypeError before
    // any cell moves.
    if (!IsMethod(&args[0])) return JSThrowTypeError("Could not call comparison function from Array.prototype.sort");
    comparefn = &args[0];
  }
  int code = QuickSort(storage, comparefn);
  // Code 1, a cell not convertible or a call not made, raises the conversion TypeError. Code 2
  // leaves the pending exception.
  if (code == 1) JSThrowTypeError(kSortConvert);
  if (code != 0) return;
  // The answer is this, even when a shrinking array stopped the sort early.
  SetObject(result, This(self));
}
