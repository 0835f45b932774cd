// The ds handle tables as the collector walks them, and the "DsMutex" scope lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/memory_manager.h"
#include "data/ds_containers.h"
#include "data/ds_gc.h"
#include "data/ds_handles.h"
#include "script/garbage_collector.h"

TEST(DsHandles, TablesStartEmptyAndCountOnlyOccupiedSlotsBelowTheUsedLength) {
  int count = -1;
  EXPECT_EQ(GetTheStacks(count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CountDsMapEntries(), 0u);
  CDS_Map maps[2];
  CDS_Map* slots[4] = {&maps[0], nullptr, &maps[1], &maps[0]};
  themaps.m_capacity = 4;
  themaps.m_pSlots = slots;
  mapnumb = 3;  // slot 3 lies beyond the used length
  EXPECT_EQ(CountDsMapEntries(), 2u);
  EXPECT_EQ(CountDsListEntries(), 0u);
  CGCGeneration gen;
  DS_Add4GC(&gen);  // visits the occupied slots under the lock
  EXPECT_EQ(gen.m_numDynamicRoots, 0);
  themaps = CDS_HandleTable<CDS_Map>{};
  mapnumb = 0;
}

TEST(DsHandles, AutoMutexIsRecursiveAndExcludesOtherThreads) {
  MemoryManager::Init();
  std::atomic<bool> entered{false};
  std::thread other;
  {
    DS_AutoMutex outer;
    DS_AutoMutex inner;  // the same thread takes it again
    other = std::thread([&] {
      DS_AutoMutex lock;
      entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());  // held by this thread
  }
  other.join();
  EXPECT_TRUE(entered.load());
}
