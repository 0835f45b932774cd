/*
 * CDS_List keeps its items in one array of RValues: m_count of them are live and the rest, up to
 * m_capacity, are spare slots holding released values, mostly the real 0. Growth goes through
 * DsValue_GrowCells; when it is refused, the list is left as it was. Clear runs under DsMutex and
 * destroys the nested maps and lists that marked items hold. The collector hooks visit only the
 * live items.
 */
#include "data/ds_list.h"

#include "code/error.h"
#include "code/random.h"
#include "core/memory_manager.h"
#include "core/value_compare.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "data/ds_precision.h"
#include "data/ds_value.h"
#include "script/garbage_collector.h"

CDS_List::~CDS_List() {
  Clear();
  // Every slot up to capacity holds a value, spare ones included, so all are released before the
  // block is freed.
  for (int i = 0; i < m_capacity; ++i) DsValue_Release(&m_pItems[i]);
  MemoryManager::Free(m_pItems);
}

bool CDS_List::Grow(int64_t capacity) {
  // New slots are zero: the real 0. A refused growth (reported) keeps the block and its capacity.
  return DsValue_GrowCells(&m_pItems, &m_capacity, capacity);
}

void CDS_List::Add(const RValue* value) {
  // Growth adds 16 slots while capacity is under 128, then an eighth (0→16, 128→144); if growth is
  // refused, the value is dropped.
  if (m_count >= m_capacity &&
      !Grow(m_capacity < 128 ? int64_t{m_capacity} + 16 : int64_t{m_capacity} + m_capacity / 8))
    return;
  DsValue_Copy(&m_pItems[m_count], value);
  ++m_count;
}

void CDS_List::Insert(int pos, const RValue* value) {
  if (pos < 0 || pos > m_count) return;
  if (m_count >= m_capacity && !Grow(int64_t{m_count} + 16)) return;
  // The spare slot at the count is released; the items from pos move up over it.
  DsValue_Release(&m_pItems[m_count]);
  for (int i = m_count; i > pos; --i) DsValue_Move(&m_pItems[i], &m_pItems[i - 1]);
  // The old value at pos has moved up to pos+1, so the slot is reset to undefined and the copy
  // starts from an empty slot.
  m_pItems[pos].kind = VALUE_UNDEFINED;
  m_pItems[pos].flags = 0;
  m_pItems[pos].v64 = 0;
  DsValue_Copy(&m_pItems[pos], value);
  ++m_count;
}

RValue* CDS_List::Set(int pos, const RValue* value, RValue* previous) {
  if (pos < 0) {
    QJError("DS_LIST index is negative (%d)\n", pos);
    return previous;
  }
  if (pos >= m_count) {
    // A refused growth (reported) keeps the list as it was and sets nothing.
    if (pos + int64_t{1} >= m_capacity && !Grow(int64_t{pos} + 17)) return previous;
    m_count = pos + 1;
  }
  // previous gets a copy of the old value before that value is overwritten.
  if (previous != nullptr) DsValue_Copy(previous, &m_pItems[pos]);
  DsValue_Copy(&m_pItems[pos], value);
  return previous;
}

void CDS_List::Replace(int pos, const RValue* value) {
  if (pos < 0 || pos >= m_count) return;
  DsValue_Copy(&m_pItems[pos], value);
}

void CDS_List::Delete(int pos) {
  if (pos < 0 || pos >= m_count) return;
  DsValue_Release(&m_pItems[pos]);
  for (int i = pos; i < m_count - 1; ++i) DsValue_Move(&m_pItems[i], &m_pItems[i + 1]);
  RValue& vacated = m_pItems[m_count - 1];
  // The vacated last slot becomes the real 0, the same as a freshly grown slot.
  vacated.kind = VALUE_REAL;
  vacated.flags = 0;
  vacated.val = 0.0;
  --m_count;
}

int CDS_List::Find(const RValue* value) const {
  for (int i = 0; i < m_count; ++i) {
    if (QJCompareVal(m_pItems[i], *value, theprec, false) == 0) return i;
  }
  return -1;
}

void CDS_List::Sort(bool ascending) {
  for (int i = 1; i < m_count; ++i) {
    for (int j = i; j > 0; --j) {
      // This is an insertion sort. Ascending swaps only when the left item is greater, so equal
      // items keep their order. Descending also swaps on ties, so equal items end up reversed.
      int c = QJCompareVal(m_pItems[j - 1], m_pItems[j], theprec, false);
      bool swap = ascending ? c > 0 : c <= 0;
      if (!swap) break;
      DsValue_Swap(&m_pItems[j - 1], &m_pItems[j]);
    }
  }
}

void CDS_List::Shuffle() {
  if (m_count == 0) return;
  for (int round = 0; round < m_count * 8; ++round) {
    // Each round swaps two random items, and a and b may be the same item.
    int a = QJRandom(m_count);
    int b = QJRandom(m_count);
    DsValue_Swap(&m_pItems[a], &m_pItems[b]);
  }
}

void CDS_List::Clear() {
  DS_AutoMutex lock;
  // m_clearing makes any call that arrives while this list is already clearing return at once.
  if (m_clearing) return;
  m_clearing = true;
  for (int i = 0; i < m_count; ++i) {
    RValue* item = &m_pItems[i];
    // A kind at or above DS_MARK_ANY holds a nested map or list handle, and that container is
    // destroyed along with the item.
    if (item->kind >= DS_MARK_ANY) {
      int handle = DsValue_NestedHandle(item);
      if ((item->kind & DS_MARK_MAP) != 0) {
        DsMap_Destroy(handle);
      } else {
        DsList_Destroy(handle);
      }
    }
    DsValue_Release(item);
  }
  // Capacity is kept, and the released slots stay as spare.
  m_count = 0;
  m_clearing = false;
}

void CDS_List::Assign(const CDS_List* source) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  if (source->m_capacity > m_capacity && !Grow(source->m_capacity)) return;  // refused: the list stays
  // Slots beyond the source's capacity are released to the real 0, as if the array had been cut back to it.
  for (int i = source->m_capacity; i < m_capacity; ++i) {
    DsValue_Release(&m_pItems[i]);
    m_pItems[i].kind = VALUE_REAL;
    m_pItems[i].val = 0.0;
  }
  // Every source slot up to the source's capacity is copied, spare ones included, so the two
  // arrays match slot for slot.
  m_count = source->m_count;
  for (int i = 0; i < source->m_capacity; ++i) DsValue_Copy(&m_pItems[i], &source->m_pItems[i]);
}

RValue* CDS_List::GetValue(int pos) const {
  // The pointer points into the item array, which can move when the list grows.
  if (pos < 0 || pos >= m_count) return nullptr;
  return &m_pItems[pos];
}

void CDS_List::Mark4GC(uint32_t* bitmap, int size) {
  // Only the counted items reach the collector; spare slots are not marked.
  for (int i = 0; i < m_count; ++i) RVALUE_GC(&m_pItems[i], bitmap, size);
}

void CDS_List::Add4GC(CGCGeneration* generation) {
  for (int i = 0; i < m_count; ++i) RVALUE_GC_ADDROOT(&m_pItems[i], generation);
}

void CDS_List::MarkOnlyChildren4GC(uint32_t* bitmap, int size) {
  for (int i = 0; i < m_count; ++i) RVALUE_GC_THISONLY(&m_pItems[i], bitmap, size);
}
