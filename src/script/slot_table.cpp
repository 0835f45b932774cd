#include "script/slot_table.h"

#include <cstring>

#include "core/memory_manager.h"

CSlotObjects g_slotObjects;

void INITIALIZE_SlotObjects() {
  FINALIZE_SlotObjects();
  g_slotObjects.m_pObjects = static_cast<QJObjectBase**>(
      MemoryManager::Alloc(sizeof(QJObjectBase*) * CSlotObjects::kInitialCapacity, MX_TAG, true));
  // A refused array (reported by the memory manager) leaves a table of no entries: it is made again by the
  // next registration.
  g_slotObjects.m_capacity = g_slotObjects.m_pObjects != nullptr ? CSlotObjects::kInitialCapacity : 0;
}

void FINALIZE_SlotObjects() {
  MemoryManager::Free(g_slotObjects.m_pObjects);
  g_slotObjects = CSlotObjects{};
}

int CSlotObjects::Register(QJObjectBase* obj) {
  if (m_pObjects == nullptr) INITIALIZE_SlotObjects();
  if (m_count >= m_capacity) {
    int newCapacity = m_capacity * 3 / 2;
    // A growth the memory manager refuses (reported by it) keeps the table: the object then gets no slot.
    void* grown = MemoryManager::ReAlloc(m_pObjects, sizeof(QJObjectBase*) * static_cast<size_t>(newCapacity),
                                         MX_TAG, true);
    if (grown != nullptr) {
      m_pObjects = static_cast<QJObjectBase**>(grown);
      std::memset(m_pObjects + m_capacity, 0,
                  sizeof(QJObjectBase*) * static_cast<size_t>(newCapacity - m_capacity));
      m_capacity = newCapacity;
    }
  }
  if (m_hint >= m_capacity) m_hint = 0;
  int found = -1;
  for (int probes = 0, i = m_hint; probes < m_capacity; ++probes, i = (i + 1 == m_capacity) ? 0 : i + 1) {
    if (m_pObjects[i] == nullptr) {
      found = i;
      break;
    }
  }
  // Only a placed object is counted: one that got no slot is not in the table.
  if (found >= 0) {
    m_pObjects[found] = obj;
    m_hint = found;
    ++m_count;
  }
  return found;
}

void CSlotObjects::Unregister(int index) {
  if (index < 0 || index >= m_capacity || m_pObjects[index] == nullptr) return;  // nothing placed there
  m_pObjects[index] = nullptr;
  if (index < m_hint) m_hint = index;
  --m_count;
}
