/*
 * Implements the ds_map dictionary over a Hash<MapStore> table: each entry is a block holding
 * owned copies of its key and value, filed under DsMap_KeyHash of the key. Add, Set, Replace,
 * Delete and Find all begin with FindNode, which checks the stored hash and then compares the keys
 * under theprec. Append is the one place an entry is allocated and inserted. FindNext and
 * FindPrevious instead walk the whole table in iteration order, comparing keys with their mark
 * bits cleared. Clear holds "DsMutex" and sets m_clearing while it destroys each marked nested
 * container, then ReleaseAll frees the entries.
 */
#include "data/ds_map.h"

#include <cstring>

#include "core/crc.h"
#include "core/rvalue_conversions.h"
#include "core/value_compare.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_mutex.h"
#include "data/ds_precision.h"
#include "data/ds_value.h"
#include "script/garbage_collector.h"

void MapStore::SetKey(const RValue* key) { DsValue_Copy(&m_key, key); }
void MapStore::SetValue(const RValue* value) { DsValue_Copy(&m_value, value); }

uint32_t DsMap_KeyHash(const RValue* key) {
  // The kind is masked with DS_KIND_MASK first, so a nested-container mark never changes a key's
  // hash.
  switch (key->kind & DS_KIND_MASK) {
    case VALUE_STRING:
      return CalcCRC_string(key->pRefString != nullptr ? key->pRefString->m_thing : nullptr);
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
      return CalcCRC(reinterpret_cast<const char*>(&key->v64), 8);
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
      return 0;
    default: {
      // Reals hash their own bytes; other kinds are read as a double first, so true hashes like
      // the bytes of 1.0.
      double number = (key->kind & DS_KIND_MASK) == VALUE_REAL ? key->val : REAL_RValue_Ex(key);
      return CalcCRC(reinterpret_cast<const char*>(&number), 8);
    }
  }
}

// A match needs both the exact hash and this comparison, so two reals within theprec but with
// different bits are different keys.
static bool KeysEqual(const RValue* stored, const RValue* key) {
  return QJCompareVal(*stored, *key, theprec, false) == 0;
}

CDS_Map::CDS_Map(int bucketCount) : m_table(bucketCount < 1 ? kDefaultBuckets : bucketCount) {}

CDS_Map::~CDS_Map() { Clear(); }

MapNode* CDS_Map::FindNode(const RValue* key, uint32_t hash) const {
  for (MapNode* n = m_table.BucketFirst(static_cast<int32_t>(hash)); n != nullptr; n = n->m_pNext) {
    // The stored hash is compared first because one bucket can chain several hashes; only an equal
    // hash pays for the value comparison.
    if (static_cast<uint32_t>(n->m_ID) == hash && KeysEqual(&n->m_pObj->m_key, key)) return n;
  }
  return nullptr;
}

MapStore* CDS_Map::Find(const RValue* key) const {
  MapNode* n = FindNode(key, DsMap_KeyHash(key));
  return n != nullptr ? n->m_pObj : nullptr;
}

static void FreeEntry(MapStore* entry);

// No duplicate check: Add, Set and Replace call it only after FindNode missed, while Assign and
// the old text form append directly.
bool CDS_Map::Append(uint32_t hash, const RValue* key, const RValue* value) {
  auto* entry = static_cast<MapStore*>(MemoryManager::Alloc(sizeof(MapStore), MX_TAG, true));
  if (entry == nullptr) return false;
  entry->m_key.kind = VALUE_UNDEFINED;
  entry->m_value.kind = VALUE_UNDEFINED;
  entry->SetKey(key);
  entry->SetValue(value);
  if (m_table.Insert(static_cast<int32_t>(hash), entry)) return true;
  FreeEntry(entry);
  return false;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
  uint32_t hash = DsMap_KeyHash(key);
  if (FindNode(key, hash) != nullptr) return false;
  return Append(hash, key, value);
}

bool CDS_Map::Add(const char* key, double number, const char* text) {
  RValue k{};
  RValue v{};
  QJSetString(&k, key);
  if (text != nullptr) {
    QJSetString(&v, text);
  } else {
    v.kind = VALUE_REAL;
    v.val = number;
  }
  bool added = Add(&k, &v);
  // Freed after Add, which stored its own copies: Add("hp", 10, nullptr) stores the real 10,
  // Add("name", 0, "x") stores the string and ignores the 0.
  FREE_RValue(&k);
  FREE_RValue(&v);
  return added;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* previous) {
  uint32_t hash = DsMap_KeyHash(key);
  MapNode* n = FindNode(key, hash);
  if (n == nullptr) {
    if (previous != nullptr) DsValue_Copy(previous, value);
    Append(hash, key, value);
    return;
  }
  if (previous != nullptr) DsValue_Copy(previous, &n->m_pObj->m_value);
  // The key is stored again too, so it takes the caller's kind: an int32 key found equal to a
  // stored real key replaces it.
  n->m_pObj->SetKey(key);
  n->m_pObj->SetValue(value);
}

// A false result still means the entry was added.
bool CDS_Map::Replace(const RValue* key, const RValue* value) {
  uint32_t hash = DsMap_KeyHash(key);
  MapNode* n = FindNode(key, hash);
  if (n == nullptr) {
    Append(hash, key, value);
    return false;
  }
  n->m_pObj->SetValue(value);
  return true;
}

// Releases the two values and the block only; nested containers survive here, and only Clear
// destroys them.
static void FreeEntry(MapStore* entry) {
  DsValue_Release(&entry->m_key);
  DsValue_Release(&entry->m_value);
  MemoryManager::Free(entry);
}

void CDS_Map::Delete(const RValue* key) {
  // Only an entry whose key also compares equal goes: another key of the same hash is never removed.
  MapNode* n = FindNode(key, DsMap_KeyHash(key));
  if (n == nullptr) return;
  MapStore* entry = n->m_pObj;
  m_table.Remove(n);
  FreeEntry(entry);
}

const RValue* CDS_Map::FindFirst() const {
  MapNode* n = m_table.First();
  return n != nullptr ? &n->m_pObj->m_key : nullptr;
}

const RValue* CDS_Map::FindLast() const {
  MapNode* n = m_table.Last();
  return n != nullptr ? &n->m_pObj->m_key : nullptr;
}

// A linear walk in iteration order, unlike FindNode: keys match by comparison alone, whatever
// their hash.
MapNode* CDS_Map::FindNodeInOrder(const RValue* key) const {
  for (MapNode* n = m_table.First(); n != nullptr; n = m_table.Next(n)) {
    RValue plain;
    // A bitwise copy with the mark bits cleared so a marked key compares as its plain kind; it
    // takes no reference and is never freed.
    std::memcpy(&plain, &n->m_pObj->m_key, sizeof(RValue));
    plain.kind &= DS_KIND_MASK;
    if (QJCompareVal(*key, plain, theprec, false) == 0) return n;
  }
  return nullptr;
}

const RValue* CDS_Map::FindNext(const RValue* key) const {
  MapNode* n = FindNodeInOrder(key);
  if (n == nullptr) return nullptr;
  MapNode* next = m_table.Next(n);
  return next != nullptr ? &next->m_pObj->m_key : nullptr;
}

const RValue* CDS_Map::FindPrevious(const RValue* key) const {
  MapNode* prev = nullptr;
  for (MapNode* n = m_table.First(); n != nullptr; n = m_table.Next(n)) {
    RValue plain;
    std::memcpy(&plain, &n->m_pObj->m_key, sizeof(RValue));
    plain.kind &= DS_KIND_MASK;
    if (QJCompareVal(*key, plain, theprec, false) == 0) {
      return prev != nullptr ? &prev->m_pObj->m_key : nullptr;
    }
    prev = n;
  }
  return nullptr;
}

void CDS_Map::ReleaseAll() {
  // Always removes the current first node, so the walk never follows a freed one; no lock and no
  // nested destruction here.
  while (MapNode* n = m_table.First()) {
    MapStore* entry = n->m_pObj;
    m_table.Remove(n);
    FreeEntry(entry);
  }
}

void CDS_Map::Clear() {
  DS_AutoMutex lock;
  // A nested destroy that leads back to this map returns here instead of clearing it a second
  // time.
  if (m_clearing) return;
  m_clearing = true;
  for (MapNode* n = m_table.First(); n != nullptr; n = m_table.Next(n)) {
    const RValue* value = &n->m_pObj->m_value;
    if (value->kind < DS_MARK_ANY) continue;
    int handle = DsValue_NestedHandle(value);
    // The map mark is tested first, so a value carrying both marks is destroyed as a map.
    if ((value->kind & DS_MARK_MAP) != 0) {
      DsMap_Destroy(handle);
    } else {
      DsList_Destroy(handle);
    }
  }
  ReleaseAll();
  m_clearing = false;
}

void CDS_Map::Assign(const CDS_Map* source) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  // ReleaseAll, not Clear: the old contents' nested containers stay alive, and no lock is taken
  // here.
  ReleaseAll();
  for (MapNode* n = source->m_table.First(); n != nullptr; n = source->m_table.Next(n)) {
    // The source's stored hash is reused; it is the same DsMap_KeyHash of the same key.
    Append(static_cast<uint32_t>(n->m_ID), &n->m_pObj->m_key, &n->m_pObj->m_value);
  }
}

void CDS_Map::Mark4GC(uint32_t* bitmap, int size) {
  for (MapNode* n = m_table.First(); n != nullptr; n = m_table.Next(n)) {
    RVALUE_GC(&n->m_pObj->m_key, bitmap, size);
    RVALUE_GC(&n->m_pObj->m_value, bitmap, size);
  }
}

void CDS_Map::Add4GC(CGCGeneration* generation) {
  for (MapNode* n = m_table.First(); n != nullptr; n = m_table.Next(n)) {
    RVALUE_GC_ADDROOT(&n->m_pObj->m_key, generation);
    RVALUE_GC_ADDROOT(&n->m_pObj->m_value, generation);
  }
}

void CDS_Map::MarkOnlyChildren4GC(uint32_t* bitmap, int size) {
  for (MapNode* n = m_table.First(); n != nullptr; n = m_table.Next(n)) {
    RVALUE_GC_THISONLY(&n->m_pObj->m_key, bitmap, size);
    RVALUE_GC_THISONLY(&n->m_pObj->m_value, bitmap, size);
  }
}
