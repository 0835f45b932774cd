// The Robin Hood map behind slot maps and root sets.
#include <gtest/gtest.h>

#include "script/garbage_collector.h"
#include "script/object_base.h"

TEST(CHashMap, EightBucketsTakeFiveEntriesAndTheSixthGrowsFirst) {
  CSlotMap map;
  RValue cells[6];
  for (int k = 0; k < 5; ++k) map.Insert(k * 7 + 3, &cells[k]);
  EXPECT_EQ(map.Size(), 8);
  EXPECT_EQ(map.Count(), 5);
  map.Insert(100, &cells[5]);
  EXPECT_EQ(map.Size(), 16);
  EXPECT_EQ(map.Count(), 6);
  for (int k = 0; k < 5; ++k) ASSERT_EQ(map.Find(k * 7 + 3) != nullptr ? *map.Find(k * 7 + 3) : nullptr, &cells[k]);
  EXPECT_EQ(*map.Find(100), &cells[5]);
  EXPECT_EQ(map.Find(4), nullptr);
}

TEST(CHashMap, ReinsertingAKeyReplacesTheValueAndKeepsTheCount) {
  CSlotMap map;
  RValue a, b;
  map.Insert(17, &a);
  map.Insert(18, &a);
  map.Insert(17, &b);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(*map.Find(17), &b);
  EXPECT_EQ(*map.Find(18), &a);
}

TEST(CHashMap, SlotHashIsGoldenRatioPlusOneWithBit31Clear) {
  EXPECT_EQ(CHashMapCalculateHash(0), 1u);
  EXPECT_EQ(CHashMapCalculateHash(1), (0x9E3779B1u + 1u) & 0x7FFFFFFFu);
  // A hash of 0 would read as an empty bucket: it is given as 1.
  EXPECT_EQ(CHashMapCalculateHash(reinterpret_cast<void*>(uintptr_t{0x7FFFFFFF00})), 1u);
  EXPECT_EQ(CHashMapCalculateHash(reinterpret_cast<void*>(uintptr_t{0x12345600})), 0x123457u);
}

TEST(CHashMap, RootMapComparesKeysByIdentityAndDeleteShiftsTheRunBack) {
  CGCRootMap map;
  EXPECT_EQ(map.Size(), 16);
  // Keys 256 bytes apart hash to neighbouring buckets; keys in the same 256-byte block share a hash.
  auto key = [](uintptr_t a) { return reinterpret_cast<QJObjectBase*>(a); };
  QJObjectBase* same1 = key(0x10000010), *same2 = key(0x10000020), *next = key(0x10000110);
  map.Insert(same1, same1);
  map.Insert(same2, same2);
  map.Insert(next, next);
  EXPECT_EQ(map.Count(), 3);
  EXPECT_EQ(*map.Find(same2), same2);
  EXPECT_TRUE(map.Delete(same1));
  EXPECT_FALSE(map.Delete(same1));
  EXPECT_EQ(map.Find(same1), nullptr);
  EXPECT_EQ(*map.Find(same2), same2);
  EXPECT_EQ(*map.Find(next), next);
  // After the deletion every remaining entry sits at its smallest possible distance.
  for (int i = 0; i < map.Size(); ++i) {
    if (!map.Used(i)) continue;
    EXPECT_LE(map.ProbeDistance(i), 1) << i;
  }
  EXPECT_EQ(map.Count(), 2);
}

TEST(CHashMap, ManyKeysStayReachableThroughGrowth) {
  CSlotMap map;
  static RValue cells[1000];
  for (int k = 0; k < 1000; ++k) map.Insert(k, &cells[k]);
  EXPECT_EQ(map.Count(), 1000);
  EXPECT_EQ(map.Size(), 2048);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(*map.Find(k), &cells[k]) << k;
}
