/*
 * Exercises the memory manager's rules for where each request goes. Small requests come from
 * power-of-two size-class pools once Init has run. Other sizes become heap blocks with exact
 * sizes, and only these are counted in m_Total, m_InUse, m_StandardCount and m_StandardSize.
 * ReAlloc, SetLength and AllocAligned move data between pools and heap and zero-fill any growth.
 * Every test but one calls Ready first. Failures return null when no handler is set; with a
 * handler, child processes must exit with the allocator's message. The statistics are
 * process-wide, so the tests that check them compare against values read before their own
 * allocations.
 */
#include "core/memory_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace {
// Allows the pools, as the start-up sequence does. Death tests set the failure handler in the child only.
void Ready() { MemoryManager::Init(); }

// Reads the range byte by byte, so it checks exactly n bytes and ignores anything past them.
bool AllZero(const void* p, size_t n) {
  auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

// Used as g_MMErrorHandler in child processes. The message goes to standard error and the exit
// code is 1, so EXPECT_EXIT can match both.
[[noreturn]] void ExitWithMessage(const char* message) {
  std::fputs(message, stderr);
  std::exit(1);
}
}  // namespace


// Zero-size requests give null rather than a block, and freeing or querying null is harmless: it
// is not counted as allocated and its size is 0.
TEST(MemoryManager, ZeroSizeAndNullArePassive) {
  Ready();
  EXPECT_EQ(MemoryManager::Alloc(0, MX_TAG, true), nullptr);
  EXPECT_EQ(MemoryManager::AllocAligned(0, 16, MX_TAG, true), nullptr);
  EXPECT_EQ(MemoryManager::ReAlloc(nullptr, 0, MX_TAG, false), nullptr);
  MemoryManager::Free(nullptr);
  EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
  EXPECT_EQ(MemoryManager::GetSize(nullptr), 0u);
}

TEST(MemoryManager, RequestsGoToTheirSizeClass) {
  Ready();
  struct Case {
    size_t request;
    uint32_t capacity;  // 0: a heap block
  };
  // Powers of two from 8 to 512, and exactly 16384, are pool classes, and a request rounds up to
  // the next class: 17 goes to 32. Every size from 513 to 16383, and 16385, becomes a heap block
  // of the exact size asked for.
  const Case cases[] = {{1, 8},     {8, 8},     {9, 16},     {16, 16},    {17, 32},   {33, 64},
                        {65, 128},  {129, 256}, {257, 512},  {512, 512},  {513, 0},   {600, 0},
                        {16383, 0}, {16384, 16384}, {16385, 0}};
  for (const Case& c : cases) {
    void* p = MemoryManager::Alloc(c.request, MX_TAG, false);
    ASSERT_NE(p, nullptr) << c.request;
    if (c.capacity != 0) {
      // IsAllocated is true only for heap blocks, which is how the two kinds are told apart.
      // GetSize reports the class capacity for a pool block and the exact request for a heap
      // block.
      EXPECT_FALSE(MemoryManager::IsAllocated(p)) << c.request;
      EXPECT_EQ(MemoryManager::GetSize(p), c.capacity) << c.request;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.capacity, 0u) << "pool blocks align to their size";
    } else {
      EXPECT_TRUE(MemoryManager::IsAllocated(p)) << c.request;
      EXPECT_EQ(MemoryManager::GetSize(p), c.request);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << "heap blocks stay 16-byte aligned";
    }
    std::memset(p, 0xAB, c.request);  // the whole request is usable
    MemoryManager::Free(p);
  }
}

TEST(MemoryManager, ClearedPoolBlockIsZeroOverItsWholeClass) {
  Ready();
  // Dirty a 32-byte block so that the next one handed out is likely to be reused memory.
  void* dirty = MemoryManager::Alloc(32, MX_TAG, false);
  std::memset(dirty, 0xFF, 32);
  MemoryManager::Free(dirty);

  // With the clear flag, the whole 32-byte class is zeroed, not just the 20 bytes asked for. This
  // is checked after the same class was dirtied with 0xFF.
  void* p = MemoryManager::Alloc(20, MX_TAG, true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemoryManager::GetSize(p), 32u);
  EXPECT_TRUE(AllZero(p, 32));
  MemoryManager::Free(p);
}

TEST(MemoryManager, ReAllocKeepsBlockWithinCapacityAndZeroFillsGrowth) {
  Ready();
  auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(20, MX_TAG, true));
  for (int i = 0; i < 32; ++i) p[i] = static_cast<unsigned char>(i + 1);
  // Any size up to the class capacity returns the same pointer. A size of 0 also keeps the block,
  // unlike ReAlloc of null with size 0.
  EXPECT_EQ(MemoryManager::ReAlloc(p, 32, MX_TAG, false), p);
  EXPECT_EQ(MemoryManager::ReAlloc(p, 0, MX_TAG, false), p);

  // Dirty a 64-byte block first so the zero fill of the grown block is real.
  void* dirty = MemoryManager::Alloc(64, MX_TAG, false);
  std::memset(dirty, 0xFF, 64);
  MemoryManager::Free(dirty);

  // 33 bytes passes the 32-byte class, so the block moves to the 64-byte class. All 32 old bytes
  // are copied and the upper 32 are zeroed, even if the dirtied block is reused.
  auto* q = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, 33, MX_TAG, false));
  ASSERT_NE(q, p);
  EXPECT_EQ(MemoryManager::GetSize(q), 64u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(q[i], i + 1);
  EXPECT_TRUE(AllZero(q + 32, 32));
  MemoryManager::Free(q);
}

TEST(MemoryManager, ReAllocMovesBetweenPoolAndHeap) {
  Ready();
  // ReAlloc from null acts as an allocation that is always zero-filled; 100 bytes lands in the
  // 128-byte class.
  auto* p = static_cast<unsigned char*>(MemoryManager::ReAlloc(nullptr, 100, MX_TAG, false));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 100)) << "a block made by ReAlloc is zero-filled";
  std::memset(p, 7, 100);
  auto* heap = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, 1000, MX_TAG, false));
  ASSERT_TRUE(MemoryManager::IsAllocated(heap));
  EXPECT_EQ(MemoryManager::GetSize(heap), 1000u);
  // The move to the heap copies the pool block's whole 128-byte class. Bytes 100 to 127 are
  // therefore the zeros from the original fill, not new fill.
  for (int i = 0; i < 128; ++i) ASSERT_EQ(heap[i], i < 100 ? 7 : 0) << i;  // the pool block's class bytes
  EXPECT_TRUE(AllZero(heap + 128, 1000 - 128));
  EXPECT_EQ(MemoryManager::ReAlloc(heap, 900, MX_TAG, false), heap) << "shrinking keeps the block";
  // Growing a heap block keeps its old 1000 bytes and zeroes the 4000 added bytes.
  auto* bigger = static_cast<unsigned char*>(MemoryManager::ReAlloc(heap, 5000, MX_TAG, false));
  EXPECT_EQ(bigger[0], 7);
  EXPECT_TRUE(AllZero(bigger + 1000, 4000));
  MemoryManager::Free(bigger);
}

TEST(MemoryManager, SetLengthGrowsWithZerosAndFreesNothingOnShrink) {
  Ready();
  int* a = nullptr;
  // Growth from null allocates the block, and growth keeps old elements. 300 ints make 1200 bytes,
  // which is past the pool classes, so the array moves to a heap block.
  MemoryManager_SetLength(&a, 10 * sizeof(int), MX_TAG);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(AllZero(a, 10 * sizeof(int)));
  for (int i = 0; i < 10; ++i) a[i] = i;
  MemoryManager_SetLength(&a, 300 * sizeof(int), MX_TAG);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i], i);
  EXPECT_TRUE(AllZero(a + 10, 290 * sizeof(int)));
  MemoryManager_SetLength(&a, 0, MX_TAG);
  EXPECT_NE(a, nullptr) << "a zero length keeps the block";
  MemoryManager::Free(a);
}

TEST(MemoryManager, HeapStatisticsFollowLiveHeapBlocks) {
  Ready();
  // Only the 600-byte heap block should move the counters. The 60-byte pool block changes none of
  // them, so freeing both brings them back to the values read here.
  int64_t total = MemoryManager::m_Total;
  int32_t count = MemoryManager::m_StandardCount;
  int32_t size = MemoryManager::m_StandardSize;
  void* heap = MemoryManager::Alloc(600, MX_TAG, false);
  void* pool = MemoryManager::Alloc(60, MX_TAG, false);
  EXPECT_EQ(MemoryManager::m_Total, total + 600);
  EXPECT_EQ(MemoryManager::m_InUse, MemoryManager::m_Total);
  EXPECT_EQ(MemoryManager::m_StandardCount, count + 1);
  EXPECT_EQ(MemoryManager::m_StandardSize, size + 600);
  MemoryManager::Free(heap);
  MemoryManager::Free(pool);
  EXPECT_EQ(MemoryManager::m_Total, total);
  EXPECT_EQ(MemoryManager::m_StandardCount, count);
}

TEST(MemoryManager, GrowingHeapBlocksKeepContentsZeroTheRestAndCountTheNewSize) {
  Ready();
  const int64_t total = MemoryManager::m_Total;
  const int32_t count = MemoryManager::m_StandardCount;
  const int32_t size = MemoryManager::m_StandardSize;
  // A heap block that doubles in size, as a growing buffer's does; the block allocated behind it makes the
  // first growths move, later ones may extend in place.
  auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(600, MX_TAG, false));
  std::memset(p, 5, 600);
  void* neighbour = MemoryManager::Alloc(700, MX_TAG, false);
  // Sizes run 1200, 2400 and so on up to 2457600, which is twelve growths, since the next
  // doubling, 4915200, passes 1 << 22. After each growth, the total and size counters must reflect
  // the new size exactly, and the block count must stay at two live heap blocks.
  for (size_t grown = 1200; grown <= (size_t(1) << 22); grown *= 2) {
    p = static_cast<unsigned char*>(MemoryManager::ReAlloc(p, grown, MX_TAG, false));
    ASSERT_NE(p, nullptr) << grown;
    ASSERT_TRUE(MemoryManager::IsAllocated(p)) << grown;
    ASSERT_EQ(MemoryManager::GetSize(p), grown);
    ASSERT_EQ(p[0], 5) << grown;
    ASSERT_EQ(p[599], 5) << grown;
    ASSERT_TRUE(AllZero(p + 600, grown - 600)) << grown;
    EXPECT_EQ(MemoryManager::m_Total, total + int64_t(grown) + 700);
    EXPECT_EQ(MemoryManager::m_StandardCount, count + 2);
    EXPECT_EQ(MemoryManager::m_StandardSize, size + int32_t(grown) + 700);
  }
  MemoryManager::Free(p);
  MemoryManager::Free(neighbour);
  EXPECT_EQ(MemoryManager::m_Total, total);
  EXPECT_EQ(MemoryManager::m_InUse, MemoryManager::m_Total);
  EXPECT_EQ(MemoryManager::m_StandardCount, count);
  EXPECT_EQ(MemoryManager::m_StandardSize, size);
}

// 48 and 40 both round to the 64-byte class, so the block just freed on this thread is handed back
// at once.
TEST(MemoryManager, FreedPoolBlocksAreReused) {
  Ready();
  void* a = MemoryManager::Alloc(48, MX_TAG, false);
  MemoryManager::Free(a);
  void* b = MemoryManager::Alloc(40, MX_TAG, false);
  EXPECT_EQ(a, b);
  MemoryManager::Free(b);
}

TEST(MemoryManager, AlignedBlocksAreAlignedHeapBlocksAndFreeCleanly) {
  Ready();
  int32_t count = MemoryManager::m_StandardCount;
  // An alignment of 1 is accepted, and each aligned block is a heap block that zero-fills its 100
  // bytes when asked. Each Free must release the underlying heap block, so the count returns to
  // its starting value.
  for (int alignment : {1, 16, 32, 64, 256, 4096}) {
    auto* p = static_cast<unsigned char*>(MemoryManager::AllocAligned(100, alignment, MX_TAG, true));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
    EXPECT_TRUE(AllZero(p, 100));
    EXPECT_TRUE(MemoryManager::IsAllocated(p)) << alignment;
    MemoryManager::Free(p);
  }
  EXPECT_EQ(MemoryManager::m_StandardCount, count) << "each raw heap block was released";
  // 24 is refused because it is not a power of two.
  EXPECT_EQ(MemoryManager::AllocAligned(100, 24, MX_TAG, false), nullptr) << "not a power of two";
}

TEST(MemoryManager, ForeignPointersGoToTheSystem) {
  Ready();
  void* foreign = std::malloc(40);
  // A block from malloc is not counted as allocated here, and Free hands it back to the system
  // rather than to a pool.
  EXPECT_FALSE(MemoryManager::IsAllocated(foreign));
  MemoryManager::Free(foreign);  // released by the system allocator: the leak checker would report it
}

TEST(MemoryManager, ReAllocOfForeignPointerAborts) {
  Ready();
  // Static storage keeps the buffer alive for the child process, and the pointer 64 bytes in is
  // aligned like a real block, yet it belongs to no pool or heap block.
  alignas(16) static unsigned char buffer[128] = {};
  // The message goes to the debug console (standard output); the death test reads standard error.
  EXPECT_DEATH((dup2(2, 1), MemoryManager::ReAlloc(buffer + 64, 500, MX_TAG, false)),
               "Why are we reallocing a block that we didn't alloc\\?!");
}

// Before Init, even a 20-byte request becomes a heap block of exactly 20 bytes. After Init, the
// same request comes from a pool. Freeing the early block still works and lowers m_StandardCount
// by one.
TEST(MemoryManager, BlocksFromBeforeInitAreFreedAfterIt) {
  // A fresh process, so that the pools have not been allowed yet.
  EXPECT_EXIT(
      {
        void* early = MemoryManager::Alloc(20, MX_TAG, true);
        bool heap = MemoryManager::IsAllocated(early) && MemoryManager::GetSize(early) == 20;
        MemoryManager::Init();
        void* pooled = MemoryManager::Alloc(20, MX_TAG, true);
        bool pool = !MemoryManager::IsAllocated(pooled);
        int64_t before = MemoryManager::m_StandardCount;
        MemoryManager::Free(early);
        MemoryManager::Free(pooled);
        std::exit(heap && pool && MemoryManager::m_StandardCount == before - 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

TEST(MemoryManager, FailureWithoutHandlerReturnsNullAndKeepsOldBlock) {
  Ready();
  // Sizes at or near SIZE_MAX, and 1 << 40 (1099511627776 bytes), all come back null when no
  // handler is set, so callers must check the result.
  EXPECT_EQ(MemoryManager::Alloc(SIZE_MAX, MX_TAG, false), nullptr);
  EXPECT_EQ(MemoryManager::Alloc(size_t(1) << 40, MX_TAG, false), nullptr);
  EXPECT_EQ(MemoryManager::AllocAligned(SIZE_MAX - 2, 64, MX_TAG, false), nullptr);
  void* p = MemoryManager::Alloc(600, MX_TAG, false);
  std::memset(p, 3, 600);
  // A failed ReAlloc returns null without freeing p, so its bytes are still readable afterwards.
  EXPECT_EQ(MemoryManager::ReAlloc(p, SIZE_MAX, MX_TAG, false), nullptr);
  void* same = p;
  MemoryManager::SetLength(&same, SIZE_MAX, MX_TAG);
  EXPECT_EQ(same, p) << "a failed growth leaves the array in place";
  EXPECT_EQ(static_cast<unsigned char*>(p)[599], 3);
  MemoryManager::Free(p);
}

TEST(MemoryManager, TheTestRefusalLimitRefusesLargerRequestsLikeAFailure) {
  Ready();
  void* p = MemoryManager::Alloc(600, MX_TAG, false);  // a pool block: growth moves it
  std::memset(p, 3, 600);
  void* heap = MemoryManager::Alloc(20000, MX_TAG, false);  // a heap block: growth resizes it
  std::memset(heap, 4, 20000);
  // With a limit of 1000, any request above 1000 is refused exactly like a real failure, while
  // 1000 itself is still served. A refused SetLength leaves both the pointer and GetSize as they
  // were. Setting 0 turns the limit off again.
  MemoryManager_SetRefusalLimitForTests(1000);
  EXPECT_EQ(MemoryManager::Alloc(1001, MX_TAG, false), nullptr);
  EXPECT_EQ(MemoryManager::AllocAligned(1001, 64, MX_TAG, false), nullptr);
  void* same = p;
  MemoryManager::SetLength(&same, 40000, MX_TAG);
  EXPECT_EQ(same, p);
  EXPECT_EQ(static_cast<unsigned char*>(p)[599], 3);
  void* sameHeap = heap;
  MemoryManager::SetLength(&sameHeap, 40000, MX_TAG);
  EXPECT_EQ(sameHeap, heap);
  EXPECT_EQ(static_cast<unsigned char*>(heap)[19999], 4);
  EXPECT_EQ(MemoryManager::GetSize(heap), 20000u);
  void* small = MemoryManager::Alloc(1000, MX_TAG, false);
  EXPECT_NE(small, nullptr);
  MemoryManager_SetRefusalLimitForTests(0);
  void* big = MemoryManager::Alloc(40000, MX_TAG, false);
  EXPECT_NE(big, nullptr);
  MemoryManager::Free(big);
  MemoryManager::Free(small);
  MemoryManager::Free(heap);
  MemoryManager::Free(p);
}

// The handler is set inside each child so the parent keeps running without one. On 64-bit,
// SIZE_MAX prints as 18446744073709551615. The ReAlloc case reports the requested 1 << 40 bytes.
TEST(MemoryManager, FailureWithHandlerEndsTheRunWithTheMessage) {
  Ready();
  EXPECT_EXIT(
      {
        g_MMErrorHandler = ExitWithMessage;
        MemoryManager::Alloc(SIZE_MAX, MX_TAG, false);
      },
      testing::ExitedWithCode(1), "Memory allocation failed: Attempting to allocate 18446744073709551615 bytes\n");
  EXPECT_EXIT(
      {
        g_MMErrorHandler = ExitWithMessage;
        void* p = MemoryManager::Alloc(16, MX_TAG, false);
        MemoryManager::ReAlloc(p, size_t(1) << 40, MX_TAG, false);
      },
      testing::ExitedWithCode(1), "Attempting to allocate 1099511627776 bytes");
}

// The QJ entry points use the same manager. Growing to 700 bytes moves the 10-byte pool block to a
// heap block and keeps the text.
TEST(MemoryManager, CompiledCodeEntryPoints) {
  Ready();
  auto* p = static_cast<char*>(QJAlloc(10));
  std::memcpy(p, "abcdefghi", 10);
  p = static_cast<char*>(QJRealloc(p, 700));
  EXPECT_STREQ(p, "abcdefghi");
  EXPECT_TRUE(MemoryManager::IsAllocated(p));
  QJFree(p);
}

TEST(MemoryManager, DumpMemoryReportsTheHeapTotalAndPoolsCheckClean) {
  Ready();
  void* p = MemoryManager::Alloc(1000, MX_TAG, false);
  char expected[96];
  // DumpMemory of null must print exactly this one line. A total of 1000, for example, would print
  // "Total memory used = 1000(0x000003e8) bytes".
  std::snprintf(expected, sizeof expected, "Total memory used = %ld(0x%08lx) bytes\n",
                static_cast<long>(MemoryManager::m_Total), static_cast<unsigned long>(MemoryManager::m_Total));
  testing::internal::CaptureStdout();
  MemoryManager::DumpMemory(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  EXPECT_TRUE(MemoryManager_CheckPools());
  MemoryManager::Free(p);
}

// Small blocks a thread frees stay with that thread until it ends; then they go back to their pool, the last
// freed on top, and the next thread that asks for that size gets it.
TEST(MemoryManager, AThreadsFreedSmallBlocksGoBackToThePoolWhenItEnds) {
  // A 200-byte request is in the 256-byte class, and so are 250 and 129. The block therefore
  // survives both threads: it is reused in the first thread and handed to the second, where the
  // clear flag zeroes all 256 bytes.
  Ready();
  void* freed = nullptr;
  std::thread([&] {
    void* p = MemoryManager::Alloc(200, MX_TAG, false);
    std::memset(p, 0xAB, 200);
    MemoryManager::Free(p);
    EXPECT_EQ(MemoryManager::Alloc(250, MX_TAG, false), p);  // the thread's own stock, no lock
    MemoryManager::Free(p);
    freed = p;
  }).join();
  void* again = nullptr;
  std::thread([&] { again = MemoryManager::Alloc(129, MX_TAG, true); }).join();
  EXPECT_EQ(again, freed);
  EXPECT_TRUE(AllZero(again, 256));
  EXPECT_EQ(MemoryManager::GetSize(again), 256u);
  EXPECT_TRUE(MemoryManager_CheckPools());
  MemoryManager::Free(again);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer, a freed pool block is poisoned, so a write through the stale pointer
// must stop the child with a use-after-poison report.
TEST(MemoryManager, FreedPoolBlockIsPoisonedUnderAddressSanitizer) {
  Ready();
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile unsigned char*>(MemoryManager::Alloc(24, MX_TAG, false));
        MemoryManager::Free(const_cast<unsigned char*>(p));
        p[0] = 1;
      },
      "use-after-poison");
}
#endif
