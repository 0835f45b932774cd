// The pool of value cells and the free list the runtime recycles cells through.
#include <cstring>

#include "script_fixture.h"
#include "script/value_cell_pool.h"

using ValueCellPool = ScriptObjectsTest;

// Cells are 16 bytes and a page holds 65,535 of them, handed out from the page's end downward. The
// second cell therefore lies 16 bytes below the first, and two taken leave 65,533 free. Owns
// accepts the first cell at page + 32 but not the header byte at page + 16. The unused bytes 8 to
// 15 of a fresh cell, and that header byte, carry the fill.
TEST_F(ValueCellPool, ANewPageIsFilledWith0x78AndHandsOutItsLastCellFirst) {
  CValueCellPool pool;
  auto* first = static_cast<uint8_t*>(pool.Alloc());
  auto* second = static_cast<uint8_t*>(pool.Alloc());
  EXPECT_EQ(first - second, 16);
  EXPECT_EQ(pool.UsedCount(), 2);
  EXPECT_EQ(pool.FreeCount(), 65533);
  // The page starts 32 bytes before its first cell; the last cell lies 65,534 cells further on.
  uint8_t* page = first - 32 - 65534 * 16;
  EXPECT_TRUE(pool.Owns(page + 32));
  EXPECT_FALSE(pool.Owns(page + 16));
  for (int i = 8; i < 16; ++i) EXPECT_EQ(first[i], 0x78) << i;
  EXPECT_EQ(page[16], 0x78);
  EXPECT_TRUE(pool.Check());
  EXPECT_EQ(pool.GetSize(), 16);
  pool.Init();
}

// Free returns false both for a value outside the pool and for an address 8 bytes inside one of
// its cells. Only the cell's own start is taken back, and the freed cell is handed out next.
TEST_F(ValueCellPool, FreeAnswersWhetherTheCellIsItsOwn) {
  CValueCellPool pool;
  void* cell = pool.Alloc();
  RValue foreign;
  EXPECT_FALSE(pool.Free(&foreign));
  EXPECT_FALSE(pool.Free(static_cast<uint8_t*>(cell) + 8));
  EXPECT_TRUE(pool.Free(cell));
  EXPECT_EQ(pool.UsedCount(), 0);
  EXPECT_EQ(pool.Alloc(), cell);
  pool.Init();
}

// The 65,536th allocation finds the first page full and adds a second page, which keeps 65,534
// free cells. Init drops the pages, so Owns then rejects the cell.
TEST_F(ValueCellPool, ASecondPageContinuesTheChain) {
  CValueCellPool pool;
  for (int i = 0; i < 65535; ++i) pool.Alloc();
  EXPECT_EQ(pool.FreeCount(), 0);
  void* next = pool.Alloc();
  EXPECT_TRUE(pool.Owns(next));
  EXPECT_EQ(pool.FreeCount(), 65534);
  EXPECT_TRUE(pool.Check());
  pool.Init();
  EXPECT_FALSE(pool.Owns(next));
}

// With no list given, FreeRValue pushes onto the global free list and GetRValue takes from it
// first. With a head and tail given, each freed cell goes to that list's head, so "c" is first and
// "b" is the tail, and the global list stays empty.
TEST_F(ValueCellPool, GetRValuePrefersTheFreeListAndFreeRValueFillsTheGivenList) {
  RValue* a = GetRValue();
  FreeRValue(a, nullptr, nullptr);
  EXPECT_EQ(g_pRValueFreeList, a);
  EXPECT_EQ(GetRValue(), a);
  EXPECT_EQ(g_pRValueFreeList, nullptr);

  RValue* head = nullptr;
  RValue* tail = nullptr;
  RValue* b = GetRValue();
  RValue* c = GetRValue();
  FreeRValue(b, &head, &tail);
  FreeRValue(c, &head, &tail);
  EXPECT_EQ(head, c);
  EXPECT_EQ(tail, b);
  EXPECT_EQ(g_pRValueFreeList, nullptr);
  FreeRValue(a, nullptr, nullptr);
}
