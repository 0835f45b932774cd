// The int-keyed Robin Hood maps of a room (layers, elements, instance elements by id).
#include <gtest/gtest.h>

#include <cstdint>

#include "core/hash_map.h"

using RoomMap = CHashMap<int, int, 7>;

// With 128 buckets the map takes 77 keys (0, 3, ..., 228) without growing. An insert made while 77
// are present doubles the table before adding. At 256 buckets it stays put up to 154 present
// entries, and the next insert doubles it to 512.
TEST(RoomMap, HundredTwentyEightBucketsHoldSeventySevenAndGrowBeforeTheNext) {
  RoomMap map;
  for (int k = 0; k < 77; ++k) map.Insert(k * 3, k);
  EXPECT_EQ(map.Size(), 128);
  map.Insert(1000, 77);  // 77 present: grows to 256 first
  EXPECT_EQ(map.Size(), 256);
  EXPECT_EQ(map.Count(), 78);
  for (int k = 78; k < 154; ++k) map.Insert(k * 3, k);
  EXPECT_EQ(map.Size(), 256);  // threshold 153: 154 entries present
  map.Insert(5000, 0);
  EXPECT_EQ(map.Size(), 512);
  // After two doublings every key from the first pass is still found with its value, so each
  // growth carries all entries over.
  for (int k = 0; k < 77; ++k) ASSERT_EQ(*map.Find(k * 3), k) << k;
}

// A second Insert of key 7 replaces its value and leaves Count at 60.
TEST(RoomMap, ReinsertReplacesAndDeletesKeepTheRestReachable) {
  RoomMap map;
  for (int k = 0; k < 60; ++k) map.Insert(k, k);
  map.Insert(7, 700);
  EXPECT_EQ(map.Count(), 60);
  EXPECT_EQ(*map.Find(7), 700);
  // Deleting every even key must leave every odd key findable, so removal may not break the run of
  // entries probing past it.
  for (int k = 0; k < 60; k += 2) EXPECT_TRUE(map.Delete(k));
  // A second delete of the same key reports false.
  EXPECT_FALSE(map.Delete(0));
  EXPECT_EQ(map.Count(), 30);
  for (int k = 0; k < 60; ++k) {
    if (k % 2 == 0)
      EXPECT_EQ(map.Find(k), nullptr) << k;
    else
      ASSERT_NE(map.Find(k), nullptr) << k;
  }
}

TEST(RoomMap, KeysWithTheSameStoredHashAreTwoEntries) {
  const int a = 5;
  // b differs from a only in the top bit, and the assertion pins that both give the same stored
  // hash. The map must therefore tell entries apart by comparing keys.
  const int b = static_cast<int>(5u + 0x80000000u);
  ASSERT_EQ(CHashMapCalculateHash(a), CHashMapCalculateHash(b));
  RoomMap map;
  map.Insert(a, 1);
  map.Insert(b, 2);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(*map.Find(a), 1);
  EXPECT_EQ(*map.Find(b), 2);
  EXPECT_TRUE(map.Delete(a));
  EXPECT_EQ(map.Find(a), nullptr);
  EXPECT_EQ(*map.Find(b), 2);
}

// FreeBuckets drops the table with its entries: Find and Delete then report nothing and Count is
// 0. The next Insert allocates 128 buckets again, and NewBuckets empties the map.
TEST(RoomMap, WithoutBucketsFindsNothingAndTheFirstInsertMakesThem) {
  RoomMap map;
  map.Insert(1, 1);
  map.FreeBuckets();
  EXPECT_FALSE(map.HasBuckets());
  EXPECT_EQ(map.Find(1), nullptr);
  EXPECT_FALSE(map.Delete(1));
  EXPECT_EQ(map.Count(), 0);
  map.Insert(2, 20);
  EXPECT_TRUE(map.HasBuckets());
  EXPECT_EQ(map.Size(), 128);
  EXPECT_EQ(*map.Find(2), 20);
  map.NewBuckets();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find(2), nullptr);
}
