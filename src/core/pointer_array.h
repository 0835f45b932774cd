#pragma once
// Growable process-wide tables: cARRAY_OF_POINTERS (owned texts by index, null entries are holes) and
// cARRAY_STRUCTURE<T> (a length and a block of T).
#include <cstdint>

#include "core/memory_manager.h"

class cARRAY_OF_POINTERS {
 public:
  cARRAY_OF_POINTERS(int capacity, int growBy);
  // Frees the item array (not the texts).
  ~cARRAY_OF_POINTERS();
  cARRAY_OF_POINTERS(const cARRAY_OF_POINTERS&) = delete;
  cARRAY_OF_POINTERS& operator=(const cARRAY_OF_POINTERS&) = delete;

  // Stores p in the first hole below the count, else at the count (growing a full table by its step);
  // returns the index.
  int AddPointer(char* p);
  // AddPointer for a table whose entries change only through AddName, StoreAt, Reset and Free: the search
  // for a hole starts past the holes these have filled, so adding many names costs no walk over the table.
  int AddName(char* p);
  // Stores p at a slot inside the capacity; the count grows to take it in (the slots skipped are holes).
  void StoreAt(int slot, char* p);
  // Frees the item array without touching the texts: capacity and count 0.
  void Free();
  // Frees the item array, then allocates `capacity` zeroed entries (none for 0); count 0.
  void Reset(int capacity);
  // The entry at index (a hole or out of range gives null).
  char* Get(int index) const { return index >= 0 && index < m_capacity ? m_items[index] : nullptr; }

  int32_t m_capacity;
  int32_t m_count;
  int32_t m_growBy;
  char** m_items;

 private:
  // Appends at the count, growing a full table by its step.
  int Append(char* p);

  // Entries the item array has room for: at least the capacity, ahead of it when the table grew, so that
  // growing step by step does not copy the table each time. The entries past the capacity stay zero.
  int32_t m_allocated = 0;
  // AddName's search for a hole starts here: no hole lies below it.
  int32_t m_holeSearchFrom = 0;
};

template <typename T>
struct cARRAY_STRUCTURE {
  int32_t length = 0;
  T* items = nullptr;

  // New entries are zero; a length of 0 or less frees the block.
  void setLength(int n) {
    if (n <= 0) {
      MemoryManager::Free(items);
      items = nullptr;
      length = 0;
      return;
    }
    MemoryManager_SetLength(&items, sizeof(T) * static_cast<size_t>(n), MX_TAG);
    length = n;
  }
};

// A growable list of values with no duplicates: room for 32 entries on first use, doubled when full. The
// step's lists of changes that must wait until no instance list is being walked use it.
template <typename T>
struct List {
  T* items = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;

  bool Contains(T value) const {
    for (int32_t i = 0; i < count; ++i)
      if (items[i] == value) return true;
    return false;
  }
  // Appends the value unless it is present already.
  void Add(T value) {
    if (Contains(value)) return;
    if (count == capacity) {
      const int64_t grown = capacity == 0 ? 32 : int64_t{capacity} * 2;
      // A refused block (reported by the memory manager) keeps the list as it was, without the value.
      void* block = MemoryManager::ReAlloc(items, sizeof(T) * static_cast<size_t>(grown), MX_TAG, true);
      if (block == nullptr) return;
      items = static_cast<T*>(block);
      capacity = static_cast<int32_t>(grown);
    }
    items[count++] = value;
  }
  // Removes every entry equal to the value, the others keeping their order; true when one was found.
  bool Remove(T value) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
      if (items[i] != value) items[kept++] = items[i];
    const bool found = kept != count;
    count = kept;
    return found;
  }
  // Empties the list, keeping its room.
  void Clear() { count = 0; }
  // Empties the list and releases its room.
  void Free() {
    MemoryManager::Free(items);
    items = nullptr;
    capacity = count = 0;
  }
};
