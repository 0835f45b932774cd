/*
 * Implements CDS_Stack as a growable array of owned RValue cells in m_pValues, with m_count live
 * cells at the bottom and m_capacity cells allocated. Push copies a value into the next slot,
 * while Pop and Top hand back pointers into the array itself. Clear releases every allocated cell,
 * not only the live ones, because popped values remain in their slots. The garbage-collector hooks
 * visit only the m_count live cells.
 */
#include "data/ds_stack.h"

#include "core/memory_manager.h"
#include "data/ds_value.h"
#include "script/garbage_collector.h"

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value) {
  // A refused growth (reported) keeps the stack as it was and pushes nothing.
  if (m_count >= m_capacity && !DsValue_GrowCells(&m_pValues, &m_capacity, int64_t{m_count} + 16)) return;
  // DsValue_Copy releases whatever the slot still held, such as a value popped earlier, before
  // copying the new one in, so overwriting a slot does not leak.
  DsValue_Copy(&m_pValues[m_count], value);
  ++m_count;
}

RValue* CDS_Stack::Pop() {
  if (m_count == 0) return nullptr;
  --m_count;
  // The pointer stays usable only until the next push overwrites this slot or a clear frees the
  // array.
  return &m_pValues[m_count];
}

RValue* CDS_Stack::Top() const { return m_count == 0 ? nullptr : &m_pValues[m_count - 1]; }

void CDS_Stack::Clear() {
  for (int i = 0; i < m_capacity; ++i) DsValue_Release(&m_pValues[i]);
  MemoryManager::Free(m_pValues);
  m_pValues = nullptr;
  m_count = 0;
  m_capacity = 0;
}

void CDS_Stack::Assign(const CDS_Stack* source) {
  if (source == this) return;
  Clear();
  if (source == nullptr || source->m_capacity == 0) return;
  // A refused block (reported) leaves the stack empty.
  if (!DsValue_GrowCells(&m_pValues, &m_capacity, source->m_capacity)) return;
  // Every allocated cell is copied, including popped values above the count, so both stacks hold
  // the same slot contents.
  for (int i = 0; i < m_capacity; ++i) DsValue_Copy(&m_pValues[i], &source->m_pValues[i]);
  m_count = source->m_count;
}

void CDS_Stack::Mark4GC(uint32_t* bitmap, int size) {
  for (int i = 0; i < m_count; ++i) RVALUE_GC(&m_pValues[i], bitmap, size);
}

void CDS_Stack::Add4GC(CGCGeneration* generation) {
  for (int i = 0; i < m_count; ++i) RVALUE_GC_ADDROOT(&m_pValues[i], generation);
}

void CDS_Stack::MarkOnlyChildren4GC(uint32_t* bitmap, int size) {
  for (int i = 0; i < m_count; ++i) RVALUE_GC_THISONLY(&m_pValues[i], bitmap, size);
}
