#include "core/pointer_array.h"

cARRAY_OF_POINTERS::cARRAY_OF_POINTERS(int capacity, int growBy)
    : m_capacity(0), m_count(0), m_growBy(growBy), m_items(nullptr) {
  Reset(capacity);
}

cARRAY_OF_POINTERS::~cARRAY_OF_POINTERS() {
  if (m_capacity != 0) MemoryManager::Free(m_items);
}

void cARRAY_OF_POINTERS::Free() {
  MemoryManager::Free(m_items);
  m_items = nullptr;
  m_capacity = 0;
  m_count = 0;
}

void cARRAY_OF_POINTERS::Reset(int capacity) {
  Free();
  if (capacity <= 0) return;
  m_items = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * static_cast<size_t>(capacity), MX_TAG, true));
  // A block the memory manager could not give (it has reported it) leaves an empty table, never a
  // capacity without items.
  m_capacity = m_items != nullptr ? capacity : 0;
}

int cARRAY_OF_POINTERS::AddPointer(char* p) {
  for (int i = 0; i < m_count; ++i) {
    if (m_items[i] == nullptr) {
      m_items[i] = p;
      return i;
    }
  }
  if (m_count >= m_capacity) {
    int step = m_growBy > 0 ? m_growBy : 8;
    MemoryManager_SetLength(&m_items, sizeof(char*) * static_cast<size_t>(m_capacity + step), MX_TAG);
    m_capacity += step;
  }
  m_items[m_count] = p;
  return m_count++;
}
