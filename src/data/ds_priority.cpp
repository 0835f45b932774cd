/*
 * Keeps ds_priority entries as two parallel arrays of owned RValue copies, with the value and
 * priority of a pair at the same index and m_count live pairs. Add appends at the end. Value
 * lookups scan with QJCompareVal at theprec. Extreme finds the minimum or maximum priority by a
 * linear scan that FindMin, FindMax and DeleteMin/DeleteMax share. RemoveAt keeps the arrays dense
 * by moving the last pair into the hole. Clear frees both blocks, Take adopts blocks built
 * elsewhere, and the collector hooks visit only the live pairs.
 */
#include "data/ds_priority.h"

#include "core/memory_manager.h"
#include "core/value_compare.h"
#include "data/ds_precision.h"
#include "data/ds_value.h"
#include "script/garbage_collector.h"

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
  // Each array grows on its own; a refused growth (reported) keeps that array's block and capacity, and the
  // pair is not added.
  const int64_t capacity = int64_t{m_count} + 16;
  // After a partial refusal the two capacities can differ, which is why each array is checked
  // against its own.
  if (m_count >= m_valueCapacity && !DsValue_GrowCells(&m_pValues, &m_valueCapacity, capacity)) return;
  if (m_count >= m_priorityCapacity && !DsValue_GrowCells(&m_pPriorities, &m_priorityCapacity, capacity))
    return;
  DsValue_Copy(&m_pValues[m_count], value);
  DsValue_Copy(&m_pPriorities[m_count], priority);
  ++m_count;
}

int CDS_Priority::IndexOf(const RValue* value) const {
  for (int i = 0; i < m_count; ++i) {
    // A match is a comparison result of 0 at the current precision; the lowest matching index
    // wins.
    if (QJCompareVal(m_pValues[i], *value, theprec, false) == 0) return i;
  }
  return -1;
}

void CDS_Priority::Change(const RValue* value, const RValue* priority) {
  int i = IndexOf(value);
  if (i >= 0) DsValue_Copy(&m_pPriorities[i], priority);
}

const RValue* CDS_Priority::Find(const RValue* value) const {
  int i = IndexOf(value);
  return i >= 0 ? &m_pPriorities[i] : nullptr;
}

void CDS_Priority::RemoveAt(int index) {
  DsValue_Release(&m_pValues[index]);
  DsValue_Release(&m_pPriorities[index]);
  int last = m_count - 1;
  if (index != last) {
    DsValue_Move(&m_pValues[index], &m_pValues[last]);
    DsValue_Move(&m_pPriorities[index], &m_pPriorities[last]);
    // The vacated last slots go back to undefined because Clear releases every slot up to
    // capacity; the moved content must be released only once.
    m_pValues[last] = RValue{};
    m_pPriorities[last] = RValue{};
    m_pValues[last].kind = VALUE_UNDEFINED;
    m_pPriorities[last].kind = VALUE_UNDEFINED;
  }
  m_count = last;
}

void CDS_Priority::Delete(const RValue* value) {
  int i = IndexOf(value);
  if (i >= 0) RemoveAt(i);
}

int CDS_Priority::Extreme(int direction) const {
  if (m_count == 0) return -1;
  int best = 0;
  for (int i = 1; i < m_count; ++i) {
    // Only a strictly smaller or larger priority replaces the best, so ties keep the lowest index.
    // Example: priorities 5, 2, 2 give index 1 as the minimum.
    if (QJCompareVal(m_pPriorities[i], m_pPriorities[best], theprec, false) == direction) best = i;
  }
  return best;
}

const RValue* CDS_Priority::FindMin() const {
  int i = Extreme(-1);
  return i >= 0 ? &m_pValues[i] : nullptr;
}

const RValue* CDS_Priority::FindMax() const {
  int i = Extreme(1);
  return i >= 0 ? &m_pValues[i] : nullptr;
}

void CDS_Priority::DeleteExtreme(RValue& result, int direction) {
  // Set first, so an empty queue returns the real 0.
  DsValue_Real(result, 0.0);
  int i = Extreme(direction);
  if (i < 0) return;
  // The copy is taken before RemoveAt releases that slot.
  DsValue_Return(result, &m_pValues[i]);
  RemoveAt(i);
}

void CDS_Priority::DeleteMin(RValue& result) { DeleteExtreme(result, -1); }

void CDS_Priority::DeleteMax(RValue& result) { DeleteExtreme(result, 1); }

void CDS_Priority::Clear() {
  // Goes up to each capacity, not just the count; slots above the count hold undefined after
  // RemoveAt.
  for (int i = 0; i < m_valueCapacity; ++i) DsValue_Release(&m_pValues[i]);
  for (int i = 0; i < m_priorityCapacity; ++i) DsValue_Release(&m_pPriorities[i]);
  MemoryManager::Free(m_pValues);
  MemoryManager::Free(m_pPriorities);
  m_pValues = nullptr;
  m_pPriorities = nullptr;
  m_valueCapacity = 0;
  m_priorityCapacity = 0;
  m_count = 0;
}

void CDS_Priority::Take(int count, RValue* values, RValue* priorities) {
  Clear();
  // Clear has already freed the old blocks; the new arrays are adopted with capacity equal to the
  // count.
  m_count = count;
  m_pValues = values;
  m_pPriorities = priorities;
  m_valueCapacity = count;
  m_priorityCapacity = count;
}

void CDS_Priority::Assign(const CDS_Priority* other) {
  if (other == this) return;
  Clear();
  if (other == nullptr) return;
  // Each pair goes through Add, so this queue gets its own copies.
  for (int i = 0; i < other->m_count; ++i) Add(&other->m_pValues[i], &other->m_pPriorities[i]);
}

void CDS_Priority::Mark4GC(uint32_t* bitmap, int size) {
  // Only the first m_count pairs are visited; any slots above them have been reset to undefined.
  for (int i = 0; i < m_count; ++i) {
    RVALUE_GC(&m_pValues[i], bitmap, size);
    RVALUE_GC(&m_pPriorities[i], bitmap, size);
  }
}

void CDS_Priority::Add4GC(CGCGeneration* generation) {
  for (int i = 0; i < m_count; ++i) {
    RVALUE_GC_ADDROOT(&m_pValues[i], generation);
    RVALUE_GC_ADDROOT(&m_pPriorities[i], generation);
  }
}

void CDS_Priority::MarkOnlyChildren4GC(uint32_t* bitmap, int size) {
  for (int i = 0; i < m_count; ++i) {
    RVALUE_GC_THISONLY(&m_pValues[i], bitmap, size);
    RVALUE_GC_THISONLY(&m_pPriorities[i], bitmap, size);
  }
}
