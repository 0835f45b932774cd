#pragma once
// CDS_Priority: the ds_priority collection of (value, priority) pairs, kept unordered in two parallel arrays
// of owned copies. The entry with the lowest or highest priority (QJCompareVal at the ds precision) is found
// by a linear scan in index order, so the first of equal priorities wins; removing an entry moves the last
// one into its place.
#include <cstdint>

#include "core/rvalue.h"

class CGCGeneration;

class CDS_Priority {
 public:
  CDS_Priority() = default;
  virtual ~CDS_Priority();
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;

  // Grows both arrays to count + 16 when full, then stores copies at index count.
  void Add(const RValue* value, const RValue* priority);
  // The first entry whose value compares equal gets a copy of the priority; no match: nothing.
  void Change(const RValue* value, const RValue* priority);
  // The priority of the first entry whose value compares equal, or null.
  const RValue* Find(const RValue* value) const;
  // Removes the first entry whose value compares equal.
  void Delete(const RValue* value);
  // The value of the entry with the smallest / largest priority, or null when empty.
  const RValue* FindMin() const;
  const RValue* FindMax() const;
  // The result becomes the real 0, then (when not empty) a copy of the value FindMin / FindMax would give,
  // and that entry is removed.
  void DeleteMin(RValue& result);
  void DeleteMax(RValue& result);
  // Releases every entry and frees both arrays.
  void Clear();
  // Becomes a copy of `other`; a copy of itself changes nothing; null clears.
  void Assign(const CDS_Priority* other);

  bool Empty() const { return m_count == 0; }
  int Size() const { return m_count; }
  int Capacity() const { return m_valueCapacity; }
  const RValue* ValueAt(int i) const { return &m_pValues[i]; }
  const RValue* PriorityAt(int i) const { return &m_pPriorities[i]; }

  // Text form (ds_text.h): version 502, the count, the priorities, then the values; reading accepts 501 and
  // 502 and refuses (false, nothing changed) other versions and impossible counts.
  void WriteToString(const char*& out);
  bool ReadFromString(const char* text, bool legacy);

  // Collector hooks over every value and priority.
  void Mark4GC(uint32_t* bitmap, int size);
  void Add4GC(CGCGeneration* generation);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);

 private:
  // Index of the entry with the extreme priority (direction -1 minimum, 1 maximum), or -1 when empty.
  int Extreme(int direction) const;
  int IndexOf(const RValue* value) const;
  void DeleteExtreme(RValue& result, int direction);
  void RemoveAt(int index);
  void Take(int count, RValue* values, RValue* priorities);

  int m_count = 0;
  int m_valueCapacity = 0;
  RValue* m_pValues = nullptr;
  int m_priorityCapacity = 0;
  RValue* m_pPriorities = nullptr;
};
