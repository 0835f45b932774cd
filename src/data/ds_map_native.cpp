// Entries that native code (network events, extensions) uses to fill a ds_map it was handed. Each builds a
// temporary key and value, adds them under "DsMutex" and releases the temporaries.
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "data/ds_value.h"

namespace {

// The temporaries are released under the lock too: the map's copies share their strings, and the main thread
// may be taking references to those while it holds the lock.
bool AddTemporaries(int handle, RValue key, RValue value) {
  DS_AutoMutex lock;
  bool added = false;
  if (CDS_Map* map = DsMap_Get(handle)) added = map->Add(&key, &value);
  FREE_RValue(&key);
  FREE_RValue(&value);
  return added;
}

}  // namespace

bool F_DsMapAdd_Internal(int handle, char* key, double value) {
  return AddTemporaries(handle, DsValue_MakeString(key), DsValue_MakeReal(value));
}

bool F_DsMapAdd_Internal(int handle, char* key, long long value, bool) {
  RValue v{};
  v.kind = VALUE_INT64;
  v.v64 = value;
  return AddTemporaries(handle, DsValue_MakeString(key), v);
}

bool F_DsMapAdd_Internal(int handle, char* key, RValue* value) {
  RValue v{};
  COPY_RValue(&v, value);
  return AddTemporaries(handle, DsValue_MakeString(key), v);
}

bool F_DsMapAdd_Internal(int handle, char* key, char* value) {
  return AddTemporaries(handle, DsValue_MakeString(key), DsValue_MakeString(value));
}

bool F_DsMapAdd_Internal(int handle, double key, double value) {
  return AddTemporaries(handle, DsValue_MakeReal(key), DsValue_MakeReal(value));
}

bool F_DsMapAdd_Internal(int handle, double key, char* value) {
  return AddTemporaries(handle, DsValue_MakeReal(key), DsValue_MakeString(value));
}
