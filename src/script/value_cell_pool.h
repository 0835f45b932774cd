#pragma once
// The pool of 16-byte value cells that slot maps point to. Cells come from 1 MiB pages that are never given
// back while the process runs; the runtime recycles cells through g_pRValueFreeList (linked through their first
// 8 bytes) and only falls back to the pool when that list is empty. Main thread only: the pool takes no lock.
#include <cstddef>
#include <cstdint>

struct RValue;

class CValueCellPool {
 public:
  static constexpr size_t kCellSize = 16;
  static constexpr size_t kPageHeader = 32;
  static constexpr size_t kCellsPerPage = 65535;
  static constexpr size_t kPageSize = 1048576 + 32;

  CValueCellPool() = default;
  virtual ~CValueCellPool() = default;

  // Empties the pool (pages are released).
  virtual void Init();
  // Walks the pool's free chain; false (with a console report) when a cell lies in none of its pages.
  virtual bool Check();
  virtual int GetSize() { return static_cast<int>(kCellSize); }
  // Gives back a cell of one of the pool's pages; false for any other pointer.
  virtual bool Free(void const* cell);

  // A cell from the pool's own chain, adding a page when the chain is empty.
  void* Alloc();

  int UsedCount() const { return m_used; }
  int FreeCount() const { return m_free; }
  bool Owns(void const* cell) const;

 private:
  void AddPage();

  uint8_t* m_pages = nullptr;  // newest first, linked through each page's first 8 bytes
  void* m_freeList = nullptr;  // cells linked through their first 8 bytes
  int m_used = 0;
  int m_free = 0;
};

static_assert(CValueCellPool::kPageSize == 1048576 + 32 && CValueCellPool::kCellsPerPage == 65535 &&
                  CValueCellPool::kPageHeader + CValueCellPool::kCellsPerPage * CValueCellPool::kCellSize <=
                      CValueCellPool::kPageSize,
              "a page is 1 MiB + 32 bytes holding 65,535 cells from offset 32");

extern CValueCellPool __rvalue;
extern RValue* g_pRValueFreeList;

// A value cell: from g_pRValueFreeList, else from the pool. The contents are not initialised.
RValue* GetRValue();
// Pushes a cell onto the list given by *head (setting *tail when that list was empty), or onto
// g_pRValueFreeList when head is null.
void FreeRValue(RValue* cell, RValue** head, RValue** tail);
