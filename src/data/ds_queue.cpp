/*
 * Implements ds_queue as one growable array of RValue cells indexed by head and tail. Enqueue
 * copies into the tail slot. Dequeue advances the head and returns the slot itself. m_allocated is
 * the size of the block, and m_capacity is the usable part that Clear sets back to 0 without
 * freeing. Dequeue moves the live range down to slot 0 once the dead prefix is large.
 */
#include "data/ds_queue.h"

#include "core/memory_manager.h"
#include "data/ds_value.h"
#include "script/garbage_collector.h"

CDS_Queue::~CDS_Queue() {
  // Releases every allocated slot, since dequeued values stay in their slots.
  for (int i = 0; i < m_allocated; ++i) DsValue_Release(&m_pValues[i]);
  MemoryManager::Free(m_pValues);
}

bool CDS_Queue::Resize(int64_t capacity) {
  // A refused growth (reported) keeps the block and both capacities.
  if (capacity > m_allocated && !DsValue_GrowCells(&m_pValues, &m_allocated, capacity)) return false;
  // Asking for less than the allocated size only lowers m_capacity; the block keeps its slots.
  m_capacity = static_cast<int>(capacity);
  return true;
}

void CDS_Queue::Enqueue(const RValue* value) {
  // Example: with tail 16 and capacity 16, the capacity grows to 32.
  if (m_tail >= m_capacity && !Resize(int64_t{m_tail} + 16)) return;
  DsValue_Copy(&m_pValues[m_tail], value);
  ++m_tail;
}

RValue* CDS_Queue::Dequeue() {
  if (m_head == m_tail) return nullptr;
  int h = m_head;
  m_head = h + 1;
  // Example: head 20 and tail 30 pass both tests (20 ≥ 16 and 20 ≥ 15), so slots 21..29 move to
  // 0..8, the tail becomes 9 and the head 0. The highest destination stays below h, so slot 20
  // survives.
  if (h >= 16 && h >= m_tail / 2) {
    for (int from = h + 1, to = 0; from < m_tail; ++from, ++to)
      DsValue_Copy(&m_pValues[to], &m_pValues[from]);
    m_tail -= h + 1;
    m_head = 0;
  }
  return &m_pValues[h];
}

RValue* CDS_Queue::Head() const { return m_head == m_tail ? nullptr : &m_pValues[m_head]; }

RValue* CDS_Queue::Tail() const { return m_head == m_tail ? nullptr : &m_pValues[m_tail - 1]; }

void CDS_Queue::Clear() {
  m_head = 0;
  m_tail = 0;
  // Goes up to m_allocated, so dequeued values that are still in their slots are released too.
  for (int i = 0; i < m_allocated; ++i) DsValue_Release(&m_pValues[i]);
  m_capacity = 0;
}

void CDS_Queue::Assign(const CDS_Queue* source) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  // Grows the block when the source is larger; a smaller source only lowers the capacity.
  if (!Resize(source->m_capacity)) return;  // refused: the queue stays as it was
  for (int i = 0; i < m_allocated; ++i) {
    if (i < source->m_capacity) {
      DsValue_Copy(&m_pValues[i], &source->m_pValues[i]);
    } else {
      // Slots beyond the source's capacity are released so that old values do not linger.
      DsValue_Release(&m_pValues[i]);
    }
  }
  m_tail = source->m_tail;
  m_head = source->m_head;
}

void CDS_Queue::Mark4GC(uint32_t* bitmap, int size) {
  // Visits slots up to the capacity, so dequeued values still in their slots stay reachable.
  for (int i = 0; i < m_capacity; ++i) RVALUE_GC(&m_pValues[i], bitmap, size);
}

void CDS_Queue::Add4GC(CGCGeneration* generation) {
  for (int i = 0; i < m_capacity; ++i) RVALUE_GC_ADDROOT(&m_pValues[i], generation);
}

void CDS_Queue::MarkOnlyChildren4GC(uint32_t* bitmap, int size) {
  for (int i = 0; i < m_capacity; ++i) RVALUE_GC_THISONLY(&m_pValues[i], bitmap, size);
}
