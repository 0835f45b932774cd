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

// Reserving room ahead of many inserts must not change where the entries end up: a slot map's bucket order
// is the order its object's properties are enumerated in.
TEST(CHashMap, ReservedMapFillsWithoutRehashingIntoTheBucketsOfOneGrownEntryByEntry) {
  static RValue cell;
  struct Keys {
    int first, count, stride;
  };
  // Consecutive slot numbers (the index names of a String object), scattered keys, and entry counts at and
  // just past a growth threshold (with key 0 the maps hold count + 1 entries: 8192 buckets take 4916, the
  // 4917th needs 16384).
  for (Keys keys : {Keys{2, 1, 1}, Keys{2, 5, 1}, Keys{2, 6, 1}, Keys{40, 999, 1}, Keys{7, 4915, 1},
                    Keys{7, 4916, 1}, Keys{123457, 3000, 1}, Keys{11, 2500, 40503}, Keys{3, 30000, 7}}) {
    CSlotMap grown, reserved;
    grown.Insert(0, &cell);
    reserved.Insert(0, &cell);
    reserved.Reserve(keys.count + 1);
    CSlotMap::Element const* buckets = reserved.Elements();
    for (int i = 0; i < keys.count; ++i) {
      grown.Insert(keys.first + i * keys.stride, &cell);
      reserved.Insert(keys.first + i * keys.stride, &cell);
    }
    EXPECT_EQ(reserved.Elements(), buckets) << "rehashed while filling, count " << keys.count;
    ASSERT_EQ(reserved.Size(), grown.Size()) << keys.count;
    ASSERT_EQ(reserved.Count(), grown.Count());
    for (int b = 0; b < grown.Size(); ++b)
      ASSERT_EQ(reserved.Elements()[b].k, grown.Elements()[b].k) << "bucket " << b << ", count " << keys.count;
  }
}

TEST(CHashMap, ReserveNeverShrinksAndSizesAMapWithoutBuckets) {
  static RValue cell;
  CSlotMap map;
  map.Reserve(3);
  EXPECT_EQ(map.Size(), 8);
  for (int k = 0; k < 20; ++k) map.Insert(k, &cell);
  const int size = map.Size();
  map.Reserve(2);
  EXPECT_EQ(map.Size(), size);
  map.FreeBuckets();
  map.Reserve(100);
  EXPECT_EQ(map.Size(), 256);
  EXPECT_FALSE(map.HasBuckets());
  map.Insert(5, &cell);
  EXPECT_EQ(map.Size(), 256);
  EXPECT_EQ(*map.Find(5), &cell);
}
