/*
 * Keeps text pointers by index in a block from the memory manager, with null entries as holes that
 * AddPointer and AddName refill before the table grows. m_capacity is the usable length and
 * m_allocated the room actually held, so Append can raise the capacity by the step and reallocate
 * only when that room runs out. AddName and StoreAt move m_holeSearchFrom so that no hole lies
 * below it.
 */
#include "core/pointer_array.h"

#include <algorithm>

cARRAY_OF_POINTERS::cARRAY_OF_POINTERS(int capacity, int growBy)
    : m_capacity(0), m_count(0), m_growBy(growBy), m_items(nullptr) {
  Reset(capacity);
}

cARRAY_OF_POINTERS::~cARRAY_OF_POINTERS() { MemoryManager::Free(m_items); }

void cARRAY_OF_POINTERS::Free() {
  MemoryManager::Free(m_items);
  m_items = nullptr;
  m_capacity = 0;
  m_count = 0;
  m_allocated = 0;
  m_holeSearchFrom = 0;
}

void cARRAY_OF_POINTERS::Reset(int capacity) {
  // Free also zeroes m_allocated and the hole mark, so a refused allocation below still leaves a
  // consistent empty table.
  Free();
  if (capacity <= 0) return;
  m_items = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * static_cast<size_t>(capacity), MX_TAG, true));
  // A block the memory manager could not give (it has reported it) leaves an empty table, never a
  // capacity without items.
  m_capacity = m_items != nullptr ? capacity : 0;
  m_allocated = m_capacity;
}

int cARRAY_OF_POINTERS::Append(char* p) {
  if (m_count >= m_capacity) {
    const int step = m_growBy > 0 ? m_growBy : 8;
    const int64_t wanted = static_cast<int64_t>(m_capacity) + step;
    // Example: capacity 8, step 8, room 8 gives wanted 16, which exceeds the room, so the room
    // becomes max(16, 16) = 16. The next growth wants 24 and gets room 32, and the growth to 32
    // after it needs no reallocation.
    if (wanted > m_allocated) {
      // Room for twice the entries at once; the capacity itself still grows by the step.
      const int64_t room = std::min<int64_t>(std::max<int64_t>(wanted, 2 * static_cast<int64_t>(m_allocated)), INT32_MAX);
      MemoryManager_SetLength(&m_items, sizeof(char*) * static_cast<size_t>(room), MX_TAG);
      m_allocated = static_cast<int32_t>(room);
    }
    m_capacity = static_cast<int32_t>(wanted);
  }
  m_items[m_count] = p;
  return m_count++;
}

int cARRAY_OF_POINTERS::AddPointer(char* p) {
  for (int i = 0; i < m_count; ++i) {
    if (m_items[i] == nullptr) {
      m_items[i] = p;
      return i;
    }
  }
  return Append(p);
}

int cARRAY_OF_POINTERS::AddName(char* p) {
  for (int i = m_holeSearchFrom; i < m_count; ++i) {
    if (m_items[i] == nullptr) {
      m_items[i] = p;
      m_holeSearchFrom = i + 1;
      return i;
    }
  }
  const int at = Append(p);
  m_holeSearchFrom = m_count;
  return at;
}

void cARRAY_OF_POINTERS::StoreAt(int slot, char* p) {
  if (slot < 0 || slot >= m_capacity) return;
  m_items[slot] = p;
  // Storing past the count turns the skipped slots into holes, so the search must restart no later
  // than the old count.
  if (slot > m_count) m_holeSearchFrom = std::min(m_holeSearchFrom, m_count);
  if (p == nullptr) m_holeSearchFrom = std::min(m_holeSearchFrom, slot);
  m_count = std::max(m_count, slot + 1);
}
