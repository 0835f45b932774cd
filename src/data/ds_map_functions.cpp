// ds_map_* built-ins: each holds "DsMutex" for its whole run.
#include "code/error.h"
#include "core/argument_getters.h"
#include "data/ds_functions.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "data/ds_value.h"

namespace {

// Reports an unknown handle before returning null, so every built-in here that uses it reports a
// bad handle.
CDS_Map* MapArg(RValue* args, int index) {
  CDS_Map* map = DsMap_Get(QJGetInt32(args, index));
  if (map == nullptr) DS_ReportInvalidIndex();
  return map;
}

// The handle a plain real names (kind word exactly 0), or -1 when it names none.
int PlainRealHandle(const RValue& value) {
  // Any other kind word, including a marked value or an int32, names no handle.
  if (value.kind != VALUE_REAL) return -1;
  double d = value.val;
  // The negated test also rejects NaN; truncation turns 3.7 into 3 and -0.5 into 0.
  if (!(d > -1.0 && d < 2147483648.0)) return -1;
  return static_cast<int>(d);
}

// ds_map_add_list / ds_map_add_map: argument 2 a plain real naming a live container, added with `mark`.
void AddNested(RValue& result, RValue* args, bool isMap) {
  DS_AutoMutex lock;
  // The result stays 0 unless the container is valid and the key was absent.
  DsValue_Real(result, 0.0);
  CDS_Map* map = MapArg(args, 0);
  if (map == nullptr) return;
  int handle = PlainRealHandle(args[2]);
  bool valid = isMap ? DsMap_Get(handle) != nullptr : DsList_Get(handle) != nullptr;
  if (!valid) {
    Error_Show_Action(isMap ? "Invalid map index for value" : "Invalid list index for value", false);
    return;
  }
  RValue marked = args[2];
  // The whole kind word becomes the mark; the real payload copied from args[2] stays as the
  // handle.
  marked.kind = isMap ? DS_MARK_MAP : DS_MARK_LIST;
  DsValue_Real(result, map->Add(&args[1], &marked) ? 1.0 : 0.0);
}

// ds_map_replace_list / ds_map_replace_map: argument 2 read as an integer handle, low 28 bits of its kind
// word kept under the mark.
void ReplaceNested(RValue& result, RValue* args, bool isMap) {
  DS_AutoMutex lock;
  DsValue_Real(result, 0.0);
  int self = QJGetInt32(args, 0);
  CDS_Map* map = MapArg(args, 0);
  if (map == nullptr) return;
  // Read as an integer, so an int32 or a real handle works here, unlike AddNested.
  int handle = QJGetInt32(args, 2);
  if (isMap && handle == self) {
    Error_Show_Action("Unable to use same map for replace", false);
    return;
  }
  bool valid = isMap ? DsMap_Get(handle) != nullptr : DsList_Get(handle) != nullptr;
  if (!valid) {
    Error_Show_Action(isMap ? "Invalid map index for value" : "Invalid list index for value", false);
    return;
  }
  RValue marked = args[2];
  // The base kind in the low 28 bits is kept and the mark ORed above it, so an int32 handle stays
  // int32 under the mark.
  marked.kind = (marked.kind & 0x0FFFFFFFu) | (isMap ? DS_MARK_MAP : DS_MARK_LIST);
  // 1 only when the key existed; an absent key is added and still gives 0.
  DsValue_Real(result, map->Replace(&args[1], &marked) ? 1.0 : 0.0);
}

}  // namespace

MX_BUILTIN(F_DsMapCreate) {
  // Read before the lock; a count below 1 gives the default of 256 buckets in the constructor.
  int buckets = argc >= 1 ? QJGetInt32(args, 0) : CDS_Map::kDefaultBuckets;
  DS_AutoMutex lock;
  DsValue_Real(result, DsTable_Make(themaps, FindFreeDsMapIndex(), buckets));
}

MX_BUILTIN(F_DsMapDestroy) {
  DS_AutoMutex lock;
  int handle = QJGetInt32(args, 0);
  // An in-range slot that is already empty is silent.
  if (handle < 0 || handle >= mapnumb) {
    DS_ReportInvalidIndex();
    return;
  }
  DsMap_Destroy(handle);
}

MX_BUILTIN(F_DsMapClear) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) map->Clear();
}

MX_BUILTIN(F_DsMapCopy) {
  DS_AutoMutex lock;
  CDS_Map* dest = MapArg(args, 0);
  if (dest == nullptr) return;
  CDS_Map* source = MapArg(args, 1);
  if (source == nullptr) return;
  dest->Assign(source);
}

MX_BUILTIN(F_DsMapSize) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Real(result, map->Size());
}

MX_BUILTIN(F_DsMapEmpty) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Real(result, map->Empty() ? 1.0 : 0.0);
}

MX_BUILTIN(F_DsMapAdd) {
  DS_AutoMutex lock;
  DsValue_Real(result, 0.0);
  // 0 when the key already exists, and the stored value is kept.
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Real(result, map->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

MX_BUILTIN(F_DsMapSet) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) map->Set(&args[1], &args[2], nullptr);
}

MX_BUILTIN(F_DsMapSetPre) {
  DS_AutoMutex lock;
  // Set before the lookup, so the assigned value is returned even for an unknown handle.
  DsValue_Return(result, &args[2]);
  if (CDS_Map* map = MapArg(args, 0)) map->Set(&args[1], &args[2], nullptr);
}

MX_BUILTIN(F_DsMapSetPost) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) {
    // `result` gets the old value, or the new one when the key was absent; its mark bits are then
    // dropped.
    map->Set(&args[1], &args[2], &result);
    result.kind &= DS_KIND_MASK;
  }
}

MX_BUILTIN(F_DsMapAddList) { AddNested(result, args, false); }
MX_BUILTIN(F_DsMapAddMap) { AddNested(result, args, true); }

MX_BUILTIN(F_DsMapReplace) {
  DS_AutoMutex lock;
  DsValue_Real(result, 0.0);
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Real(result, map->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

MX_BUILTIN(F_DsMapReplaceList) { ReplaceNested(result, args, false); }
MX_BUILTIN(F_DsMapReplaceMap) { ReplaceNested(result, args, true); }

MX_BUILTIN(F_DsMapDelete) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) map->Delete(&args[1]);
}

MX_BUILTIN(F_DsMapExists) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Real(result, map->Exists(&args[1]) ? 1.0 : 0.0);
}

MX_BUILTIN(F_DsMapFindValue) {
  DS_AutoMutex lock;
  CDS_Map* map = MapArg(args, 0);
  if (map == nullptr) return;
  MapStore* entry = map->Find(&args[1]);
  // An absent key hands null to DsValue_Return.
  DsValue_Return(result, entry != nullptr ? &entry->m_value : nullptr);
}

MX_BUILTIN(F_DsMapFindPrevious) {
  DS_AutoMutex lock;
  // Null for the first key or for a key not in the map.
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Return(result, map->FindPrevious(&args[1]));
}

MX_BUILTIN(F_DsMapFindNext) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Return(result, map->FindNext(&args[1]));
}

MX_BUILTIN(F_DsMapFindFirst) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Return(result, map->FindFirst());
}

MX_BUILTIN(F_DsMapFindLast) {
  DS_AutoMutex lock;
  if (CDS_Map* map = MapArg(args, 0)) DsValue_Return(result, map->FindLast());
}

bool QJZSL_ds_map_add(int handle, const QJRValue& key, const QJRValue& value) {
  DS_AutoMutex lock;
  CDS_Map* map = DsMap_Get(handle);
  if (map == nullptr) {
    // Reports by message rather than through DS_ReportInvalidIndex; Add also gives false when the
    // key is already present.
    QJError("Data structure with index %d, does not exist", handle);
    return false;
  }
  return map->Add(&key, &value);
}
