// The instance pool: slots handed out one after another in address order (so a room's instances lie in
// creation order), a freed slot taken by the next creation and handed out zeroed, chunks added as the pool
// grows and all released when the last slot comes back, and instances made with new living in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_pool.h"
#include "support/shared_state.h"

namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
bool AllZero(const void* p) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  unsigned char any = 0;
  for (size_t k = 0; k < sizeof(CInstance); ++k) any |= bytes[k];
  return any == 0;
}

class InstancePool : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    MemoryManager::Init();
  }
  void TearDown() override { ResetSharedState(); }
};

TEST_F(InstancePool, SlotsFollowOneAnotherAcrossChunksAndComeBackZeroedToTheNextCreation) {
  // The order below is the pool's own only when no earlier case left an instance (and free slots) behind.
  if (InstancePool_LiveCount() != 0) GTEST_SKIP() << "instances of an earlier case are still alive";
  const int64_t inUseBefore = MemoryManager::m_InUse;
  // Enough slots for several chunks (64 KB growing to 4 MB).
  constexpr int kSlots = 20000;
  std::vector<void*> slots;
  for (int i = 0; i < kSlots; ++i) {
    void* p = InstancePool_Alloc(sizeof(CInstance));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(Address(p) % 64, 0u) << i;
    ASSERT_TRUE(AllZero(p)) << i;
    std::memset(p, 0xA5, sizeof(CInstance));
    slots.push_back(p);
  }
  EXPECT_EQ(InstancePool_LiveCount(), kSlots);
  // Within a chunk each slot follows the one before at one stride; a new chunk starts elsewhere.
  const uintptr_t stride = Address(slots[1]) - Address(slots[0]);
  EXPECT_GE(stride, sizeof(CInstance));
  EXPECT_LT(stride, sizeof(CInstance) + 64);
  int chunkStarts = 0;
  for (int i = 1; i < kSlots; ++i)
    if (Address(slots[i]) - Address(slots[i - 1]) != stride) ++chunkStarts;
  EXPECT_GE(chunkStarts, 3);
  EXPECT_LE(chunkStarts, 12);

  // Freed slots are taken again, newest first, and come back zeroed.
  InstancePool_Free(slots[100]);
  InstancePool_Free(slots[7]);
  void* again = InstancePool_Alloc(sizeof(CInstance));
  EXPECT_EQ(again, slots[7]);
  void* andAgain = InstancePool_Alloc(sizeof(CInstance));
  EXPECT_EQ(andAgain, slots[100]);
  EXPECT_TRUE(AllZero(again));
  EXPECT_TRUE(AllZero(andAgain));

  // With the last slot back, every chunk went back to the memory manager.
  for (void* p : slots) InstancePool_Free(p);
  EXPECT_EQ(InstancePool_LiveCount(), 0);
  EXPECT_EQ(MemoryManager::m_InUse, inUseBefore);
}

TEST_F(InstancePool, ABlockLargerThanASlotComesFromTheMemoryManagerAndGoesBackThere) {
  const int liveBefore = InstancePool_LiveCount();
  const int64_t inUseBefore = MemoryManager::m_InUse;
  void* big = InstancePool_Alloc(sizeof(CInstance) * 3);
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(MemoryManager::IsAllocated(big));
  EXPECT_EQ(InstancePool_LiveCount(), liveBefore);
  InstancePool_Free(big);
  InstancePool_Free(nullptr);
  EXPECT_EQ(MemoryManager::m_InUse, inUseBefore);
}

TEST_F(InstancePool, InstancesMadeWithNewLiveInItInCreationOrder) {
  if (InstancePool_LiveCount() != 0) GTEST_SKIP() << "instances of an earlier case are still alive";
  const int liveBefore = 0;
  auto* first = new CInstance(1.0f, 2.0f, 100001, -1, false);
  auto* second = new CInstance(3.0f, 4.0f, 100002, -1, false);
  EXPECT_EQ(InstancePool_LiveCount(), liveBefore + 2);
  EXPECT_GT(Address(second), Address(first));
  EXPECT_EQ(first->i_x, 1.0f);
  EXPECT_EQ(second->i_y, 4.0f);
  for (int i = 0; i < INSTANCE_ALARM_COUNT; ++i) EXPECT_EQ(second->GetTimer(i), -1);
  delete first;
  delete second;
  EXPECT_EQ(InstancePool_LiveCount(), liveBefore);
}

}  // namespace
