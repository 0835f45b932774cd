// Native producer entries over the ds_map, ds_list and ds_queue built-ins.
#include "data/ds_native.h"

#include <cmath>
#include <cstdarg>
#include <initializer_list>

#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_value.h"

namespace {

// Short aliases so each argument list below reads as a row of typed cells.
constexpr auto Real = DsValue_MakeReal;
constexpr auto Text = DsValue_MakeString;

// Value-initialised first, so every field other than the kind and the 64-bit payload starts at
// zero.
RValue Int64(int64_t value) {
  RValue v{};
  v.kind = VALUE_INT64;
  v.v64 = value;
  return v;
}

RValue Pointer(void* pointer) {
  RValue v{};
  v.kind = VALUE_PTR;
  v.ptr = pointer;
  return v;
}

// Calls a built-in with the given argument cells (released afterwards); the caller releases the result.
RValue Invoke(BuiltinRoutine routine, std::initializer_list<RValue> values) {
  // Four cells are enough because every call in this file passes at most three values (ds_map_add:
  // handle, key, value).
  RValue args[4];
  int argc = 0;
  for (const RValue& v : values) args[argc++] = v;
  RValue result{};
  // Starts undefined, so a built-in that reports an invalid handle and returns without writing
  // leaves a non-real result, which RoundedResult reads as 0.
  result.kind = VALUE_UNDEFINED;
  // Self and other are null because these calls run outside any instance.
  routine(result, nullptr, nullptr, argc, args);
  // The argument cells are released here, so a built-in that keeps one of these values must hold
  // its own copy.
  for (int i = 0; i < argc; ++i) FREE_RValue(&args[i]);
  return result;
}

void Run(BuiltinRoutine routine, std::initializer_list<RValue> values) {
  RValue result = Invoke(routine, values);
  FREE_RValue(&result);
}

// A real result rounded to an integer; 0 when the built-in left no real (after an invalid-handle report).
int RoundedResult(BuiltinRoutine routine, std::initializer_list<RValue> values) {
  RValue result = Invoke(routine, values);
  // Example: a handle returned as 2.0 gives 2; lround sends a half away from zero, so 2.5 gives 3.
  int n = result.kind == VALUE_REAL ? static_cast<int>(std::lround(result.val)) : 0;
  FREE_RValue(&result);
  return n;
}

// Only reading the slot is under "DsMutex"; the lock ends on return, and the caller uses the map
// without it. The check is against capacity, so an empty slot in range yields null.
CDS_Map* MapInCapacity(int handle) {
  DS_AutoMutex lock;
  if (handle < 0 || handle >= themaps.m_capacity) return nullptr;
  return themaps.m_pSlots[handle];
}

// Shared by both AddToDsMap overloads: the real form passes a null text, and the string form
// passes 0.0 as the number.
int AddTo(int handle, const char* key, double number, const char* text) {
  if (key == nullptr) return 0;
  CDS_Map* map = MapInCapacity(handle);
  if (map == nullptr) return 0;
  map->Add(key, number, text);
  return 1;
}

}  // namespace

int CreateDsMap(int count, ...) {
  // The map is filled before "DsMutex" is taken, so the lock covers only claiming and storing the
  // slot.
  CDS_Map* map = DsNew<CDS_Map>();
  if (map == nullptr) return -1;  // refused (reported)
  va_list ap;
  va_start(ap, count);
  // The number must be passed as a double; va_arg reads it as one, and an int there misreads every
  // later argument.
  for (int i = 0; i < count; ++i) {
    const char* key = va_arg(ap, const char*);
    double number = va_arg(ap, double);
    const char* text = va_arg(ap, const char*);
    map->Add(key, number, text);
  }
  va_end(ap);
  // Held from the slot search to the store, so no other thread can claim the same free index in
  // between.
  DS_AutoMutex lock;
  int handle = FindFreeDsMapIndex();
  if (handle < 0) {  // the table's growth was refused (reported)
    // The map was never stored in the table, so it is deleted here rather than left unreachable.
    DsDelete(map);
    return -1;
  }
  themaps.m_pSlots[handle] = map;
  return handle;
}

CDS_Map* GetDsMap(int handle) { return MapInCapacity(handle); }

int AddToDsMap(int handle, const char* key, double value) { return AddTo(handle, key, value, nullptr); }

int AddToDsMap(int handle, const char* key, const char* value) { return AddTo(handle, key, 0.0, value); }

void DestroyDsMap(int handle) { Run(F_DsMapDestroy, {Real(handle)}); }

void DestroyDsList(int handle) { Run(F_DsListDestroy, {Real(handle)}); }

int DsQueueCreate() { return RoundedResult(F_DsQueueCreate, {}); }

void DsQueueEnqueue(int handle, int count, ...) {
  // Returns before va_start, so the variadic arguments are never read for a negative handle.
  if (handle < 0) return;
  va_list ap;
  va_start(ap, count);
  for (int i = 0; i < count; ++i) {
    double number = va_arg(ap, double);
    const char* text = va_arg(ap, const char*);
    // Only a null pointer selects the number; an empty but non-null text is still enqueued as a
    // string.
    Run(F_DsQueueEnqueue, {Real(handle), text != nullptr ? Text(text) : Real(number)});
  }
  va_end(ap);
}

void DsQueueEnqueuePtr(int handle, int count, ...) {
  if (handle < 0) return;
  va_list ap;
  va_start(ap, count);
  for (int i = 0; i < count; ++i) {
    double number = va_arg(ap, double);
    void* pointer = va_arg(ap, void*);
    // A null pointer selects the number, so a null pointer value cannot itself be enqueued as a
    // ptr.
    Run(F_DsQueueEnqueue, {Real(handle), pointer != nullptr ? Pointer(pointer) : Real(number)});
  }
  va_end(ap);
}

void DsQueueDequeue(int handle, RValue& out) {
  if (handle < 0) return;
  RValue arg = Real(handle);
  // Calls the built-in directly, not through Invoke, so the dequeued value lands in the caller's
  // `out`, which is not reset here.
  F_DsQueueDequeue(out, nullptr, nullptr, 1, &arg);
}

int DsQueueSize(int handle) { return handle < 0 ? 0 : RoundedResult(F_DsQueueSize, {Real(handle)}); }

void DsQueueClear(int handle) {
  if (handle >= 0) Run(F_DsQueueClear, {Real(handle)});
}

int dsMapCreate() { return RoundedResult(F_DsMapCreate, {}); }

void dsMapClear(int map) { Run(F_DsMapClear, {Real(map)}); }

// Widened to a real, so 7 is stored as 7.0.
void dsMapAddInt(int map, const char* key, int value) {
  Run(F_DsMapAdd, {Real(map), Text(key), Real(value)});
}

void dsMapAddDouble(int map, const char* key, double value) {
  Run(F_DsMapAdd, {Real(map), Text(key), Real(value)});
}

// An int64 cell keeps all 64 bits, which a real cannot hold exactly past 2^53.
void dsMapAddInt64(int map, const char* key, int64_t value) {
  Run(F_DsMapAdd, {Real(map), Text(key), Int64(value)});
}

void dsMapAddString(int map, const char* key, const char* text) {
  Run(F_DsMapAdd, {Real(map), Text(key), Text(text)});
}

void dsMapAddPtr(int map, const char* key, void* pointer) {
  Run(F_DsMapAdd, {Real(map), Text(key), Pointer(pointer)});
}

void dsMapAddRValue(int map, const char* key, const RValue* value) {
  // Starts undefined, so a null value adds the key with an undefined value; otherwise the
  // duplicate is released by Invoke after the add.
  RValue copy{};
  copy.kind = VALUE_UNDEFINED;
  if (value != nullptr) COPY_RValue(&copy, value);
  Run(F_DsMapAdd, {Real(map), Text(key), copy});
}

void dsMapAddList(int map, const char* key, int list) {
  Run(F_DsMapAddList, {Real(map), Text(key), Real(list)});
}

int dsListCreate() { return RoundedResult(F_DsListCreate, {}); }

void dsListClear(int list) { Run(F_DsListClear, {Real(list)}); }

void dsListAddInt(int list, int value) { Run(F_DsListAdd, {Real(list), Real(value)}); }

void dsListAddInt64(int list, int64_t value) { Run(F_DsListAdd, {Real(list), Int64(value)}); }

void dsListAddDouble(int list, double value) { Run(F_DsListAdd, {Real(list), Real(value)}); }

void dsListAddString(int list, const char* text) { Run(F_DsListAdd, {Real(list), Text(text)}); }

void dsListAddMap(int list, int map) {
  Run(F_DsListAdd, {Real(list), Real(map)});
  // The new item is last, so its position is Size() - 1; for example, a list that now holds 3
  // items marks position 2. No mark is made when the handle has no list.
  if (CDS_List* items = DsList_Get(list)) Run(F_DsListMarkAsMap, {Real(list), Real(items->Size() - 1)});
}

const char* dsListGetValueString(int list, int position) {
  CDS_List* items = DsList_Get(list);
  RValue* item = items != nullptr ? items->GetValue(position) : nullptr;
  // Only the kind bits under DS_KIND_MASK are compared. The returned pointer is the stored text
  // itself, not a copy.
  if (item == nullptr || (item->kind & DS_KIND_MASK) != VALUE_STRING || item->pRefString == nullptr)
    return nullptr;
  return item->pRefString->m_thing;
}

double dsListGetValueDouble(int list, int position) {
  CDS_List* items = DsList_Get(list);
  RValue* item = items != nullptr ? items->GetValue(position) : nullptr;
  if (item == nullptr) return 0.0;
  switch (item->kind & DS_KIND_MASK) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // Bool items keep their value in the same real field as reals.
      return item->val;
    case VALUE_INT32:
      return item->v32;
    case VALUE_INT64:
      return static_cast<double>(item->v64);
    default:
      return 0.0;
  }
}

// An invalid handle is reported by the built-in, and RoundedResult then gives 0.
int dsListGetSize(int list) { return RoundedResult(F_DsListSize, {Real(list)}); }
