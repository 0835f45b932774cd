/*
 * Hands out fixed 16-byte value cells from large pages and takes them back. AddPage links every
 * cell of a new page onto the pool's free chain and Alloc pops from it, while Free pushes only
 * cells Owns finds on one of the pool's own page cell boundaries. GetRValue and FreeRValue sit
 * above the pool: they recycle through g_pRValueFreeList first, so a cell released there never
 * goes back to the pool's own chain.
 */
#include "script/value_cell_pool.h"

#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"

// The single process-wide pool that GetRValue draws on.
CValueCellPool __rvalue;
RValue* g_pRValueFreeList = nullptr;

namespace {
// Reads or writes the pointer kept in a free cell's (or page's) first bytes, the link of every
// chain here.
void*& Link(void* cell) { return *static_cast<void**>(cell); }
}  // namespace

void CValueCellPool::Init() {
  while (m_pages != nullptr) {
    // The previous page's address is read before the page is freed, since it lives inside the
    // page.
    uint8_t* prev = *reinterpret_cast<uint8_t**>(m_pages);
    MemoryManager::Free(m_pages);
    m_pages = prev;
  }
  // The counts are cleared along with the chain, as every cell went with its page.
  m_freeList = nullptr;
  m_used = 0;
  m_free = 0;
}

bool CValueCellPool::Owns(void const* cell) const {
  auto p = static_cast<const uint8_t*>(cell);
  for (const uint8_t* page = m_pages; page != nullptr; page = *reinterpret_cast<uint8_t* const*>(page)) {
    const uint8_t* first = page + kPageHeader;
    // A cell must fall in the cell area and on a 16-byte step from its start; a pointer into the
    // middle of a cell is refused.
    if (p >= first && p < first + kCellsPerPage * kCellSize) return ((p - first) % kCellSize) == 0;
  }
  return false;
}

bool CValueCellPool::Check() {
  for (void* c = m_freeList; c != nullptr; c = Link(c)) {
    if (!Owns(c)) {
      dbg_csol->Output("value cell pool: free cell %p lies in none of its pages\n", c);
      return false;
    }
  }
  return true;
}

void CValueCellPool::AddPage() {
  auto page = static_cast<uint8_t*>(MemoryManager::Alloc(kPageSize, MX_TAG, false));
  *reinterpret_cast<uint8_t**>(page) = m_pages;
  // Pages are pushed at the front, so Owns and Init walk them newest first.
  m_pages = page;
  std::memset(page + 16, 0x78, kPageSize - 16);
  // The first cell continues the previous chain; each later cell links to the one before it, and the last
  // cell becomes the head, so cells are handed out from the end of the page backwards.
  uint8_t* cell = page + kPageHeader;
  Link(cell) = m_freeList;
  for (size_t i = 1; i < kCellsPerPage; ++i) Link(cell + i * kCellSize) = cell + (i - 1) * kCellSize;
  // 65,535 cells of 16 bytes from offset 32 end at byte 1,048,592, exactly the page size.
  m_freeList = cell + (kCellsPerPage - 1) * kCellSize;
  m_free += static_cast<int>(kCellsPerPage);
}

void* CValueCellPool::Alloc() {
  if (m_freeList == nullptr) AddPage();
  void* c = m_freeList;
  m_freeList = Link(c);
  ++m_used;
  --m_free;
  return c;
}

bool CValueCellPool::Free(void const* cell) {
  // A null or foreign pointer is refused and the counts stay as they were.
  if (cell == nullptr || !Owns(cell)) return false;
  void* c = const_cast<void*>(cell);
  Link(c) = m_freeList;
  m_freeList = c;
  --m_used;
  ++m_free;
  return true;
}

RValue* GetRValue() {
  // The runtime's recycled cells are used before the pool, and taking one does not change the
  // pool's counts.
  if (g_pRValueFreeList != nullptr) {
    RValue* c = g_pRValueFreeList;
    g_pRValueFreeList = static_cast<RValue*>(Link(c));
    return c;
  }
  return static_cast<RValue*>(__rvalue.Alloc());
}

void FreeRValue(RValue* cell, RValue** head, RValue** tail) {
  if (head == nullptr) {
    Link(cell) = g_pRValueFreeList;
    g_pRValueFreeList = cell;
    return;
  }
  // The tail is set only by the first push onto an empty list, so it keeps pointing at the oldest
  // cell.
  if (*head == nullptr && tail != nullptr) *tail = cell;
  Link(cell) = *head;
  *head = cell;
}
