#pragma once
// CDS_Map: the ds_map dictionary. Keys and values are any script values (owned copies); entries live in a
// Hash<MapStore> whose bucket count is fixed at creation. A value may carry a nested-container mark: clearing
// or destroying the map then destroys that map or list too.
#include <cstdint>

#include "core/rvalue.h"
#include "core/hash_table.h"

class CGCGeneration;

struct MapStore {
  RValue m_key;
  RValue m_value;
  void SetKey(const RValue* key);
  void SetValue(const RValue* value);
};

// A node of the entry table: its key is the entry's key hash.
using MapNode = Hash<MapStore>::Node;

// The key hash: strings by the CRC-32 register of their text (0xFFFFFFFF without text), references by the
// register over their 8 payload bytes, undefined and unset 0, every other kind by its numeric reading as a
// double, so the real 1, the int32 1, the int64 1 and true share a hash.
uint32_t DsMap_KeyHash(const RValue* key);

class CDS_Map {
 public:
  static constexpr int kDefaultBuckets = 256;
  // A bucket count below 1 gives the default.
  explicit CDS_Map(int bucketCount = kDefaultBuckets);
  ~CDS_Map();
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;

  // The entry whose key has the same hash and compares equal (theprec), or null.
  MapStore* Find(const RValue* key) const;
  bool Exists(const RValue* key) const { return Find(key) != nullptr; }
  // Adds when the key is absent; false when it was present or its memory was refused (nothing changes then).
  bool Add(const RValue* key, const RValue* value);
  // Adds the string key with the real `number`, or with the string `text` when it is not null.
  bool Add(const char* key, double number, const char* text);
  // Found: `previous` (when given) receives the old value, then key and value are replaced. Absent:
  // `previous` receives the new value and the entry is added.
  void Set(const RValue* key, const RValue* value, RValue* previous);
  // Found: replaces the value only, true. Absent: adds, false.
  bool Replace(const RValue* key, const RValue* value);
  // Removes the entry whose key is found; its nested container (if any) stays alive.
  void Delete(const RValue* key);

  // Keys in iteration order (bucket index, then chain order); null when there is none.
  const RValue* FindFirst() const;
  const RValue* FindLast() const;
  const RValue* FindNext(const RValue* key) const;
  const RValue* FindPrevious(const RValue* key) const;

  // Destroys nested containers, then releases every entry; the buckets stay. Takes "DsMutex".
  void Clear();
  // Replaces the contents by a shallow copy of `source` (marks included); nested containers of the old
  // contents stay alive. Copying a map onto itself changes nothing; a null source clears.
  void Assign(const CDS_Map* source);

  // Text form (ds_text.h): a new hex text (freed by the caller). Reading clears the map first (nested
  // containers destroyed), then adds the entries of a current text or inserts those of the old entry form;
  // false (the map left empty) for anything else.
  void WriteToString(const char*& out);
  bool ReadFromString(const char* text, bool legacy);

  int Size() const { return m_table.Count(); }
  bool Empty() const { return m_table.Count() == 0; }
  // True while Clear runs on this map: a cycle of nested marks that reaches it again skips it.
  bool IsClearing() const { return m_clearing; }

  // Collector hooks: each key then each value, in iteration order.
  void Mark4GC(uint32_t* bitmap, int size);
  void Add4GC(CGCGeneration* generation);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);

  const Hash<MapStore>& Table() const { return m_table; }

 private:
  MapNode* FindNode(const RValue* key, uint32_t hash) const;
  MapNode* FindNodeInOrder(const RValue* key) const;
  // False when the memory manager refused the entry or its place in the table: nothing is added.
  bool Append(uint32_t hash, const RValue* key, const RValue* value);
  void ReleaseAll();

  Hash<MapStore> m_table;
  bool m_clearing = false;
};

// Destroys the map of a handle (nested containers with it) and empties the slot; nothing for an invalid
// handle or a map whose clear is running. Takes "DsMutex".
void DsMap_Destroy(int handle);
