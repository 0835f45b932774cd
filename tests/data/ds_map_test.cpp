/*
 * Exercises the map container through the script-level ds_map_* calls, and also calls its key
 * hash, bucket table, compiled add entry and native add overloads directly. Each test starts from
 * a fresh default map made in SetUp. Its handle is kept as a double because every Call and
 * CallReal takes and returns RValues. The tests cover key identity across numeric kinds, exact
 * matching of real keys, iteration order, copy and delete behaviour, bucket sizing and how dead
 * handles are reported.
 */
#include "data/ds_map.h"

#include <algorithm>

#include "code/error.h"
#include "data/ds_test_support.h"

// Creates one default map per test, so every test starts with an empty map of 256 buckets.
class DsMap : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    map_ = CallReal("ds_map_create", {});
  }
  // Stays -1 until SetUp stores the handle of the new map.
  double map_ = -1;
};

// Text keys are pinned to exact hash values. The empty string and a string value with no text
// share one hash, and undefined hashes to 0. Int32, int64 and bool keys of value 1 all hash like
// the real 1, which is what lets those kinds find the same entry.
TEST_F(DsMap, KeyHash) {
  struct Case {
    RValue key;
    uint32_t hash;
  };
  RValue one = MakeReal(1);
  uint32_t oneHash = DsMap_KeyHash(&one);
  // Value initialization leaves the text pointer null while the kind says string.
  RValue noText{};
  noText.kind = VALUE_STRING;
  Case cases[] = {{Str("a"), 0x174841BCu}, {Str(""), 0xFFFFFFFFu}, {noText, 0xFFFFFFFFu},
                  {MakeUndefined(), 0u},   {Int32(1), oneHash},    {MakeInt64(1), oneHash},
                  {Bool(true), oneHash}};
  for (Case& c : cases) {
    EXPECT_EQ(DsMap_KeyHash(&c.key), c.hash) << KindName(c.key);
    // Each case owns its key, so the key is freed once it has been checked. KindName labels a
    // failing case.
    FREE_RValue(&c.key);
  }
  // Checks that a real key does not share the hash that undefined gets.
  EXPECT_NE(oneHash, 0u);
}

// add returns 1 only when it inserts and 0 when the key already exists, keeping the first value.
// set overwrites even with a value of another kind, and the size stays at 1.
TEST_F(DsMap, AddKeepsTheFirstValueAndSetReplacesIt) {
  EXPECT_EQ(CallReal("ds_map_add", {MakeReal(map_), Str("a"), MakeReal(1)}), 1);
  EXPECT_EQ(CallReal("ds_map_add", {MakeReal(map_), Str("a"), MakeReal(2)}), 0);
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(map_), Str("a")}), 1);
  Call("ds_map_set", {MakeReal(map_), Str("a"), Str("x")});
  EXPECT_EQ(DsTextOf(Call("ds_map_find_value", {MakeReal(map_), Str("a")})), "x");
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(map_)}), 1);
  EXPECT_EQ(CallReal("ds_map_empty", {MakeReal(map_)}), 0);
}

TEST_F(DsMap, NumericKeysMeetAcrossKinds) {
  // The key is stored as int64, yet real and bool lookups of the same number reach it.
  Call("ds_map_add", {MakeReal(map_), MakeInt64(1), Str("one")});
  EXPECT_EQ(DsTextOf(Call("ds_map_find_value", {MakeReal(map_), MakeReal(1)})), "one");
  EXPECT_EQ(DsTextOf(Call("ds_map_find_value", {MakeReal(map_), Bool(true)})), "one");
  // replace keeps the stored key, set replaces it by the given one.
  EXPECT_EQ(CallReal("ds_map_replace", {MakeReal(map_), MakeReal(1), Str("two")}), 1);
  // replace returned 1 and left the stored key as the int64 first added.
  EXPECT_EQ(Call("ds_map_find_first", {MakeReal(map_)}).kind, VALUE_INT64);
  Call("ds_map_set", {MakeReal(map_), MakeReal(1), Str("three")});
  const RValue& key = Call("ds_map_find_first", {MakeReal(map_)});
  EXPECT_EQ(key.kind, VALUE_REAL);
  EXPECT_EQ(key.val, 1);
  // Still one entry, so set changed the existing entry instead of adding a second key.
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(map_)}), 1);
}

// Real keys are compared exactly. 0.1 + 0.2 differs from 0.3 in its last bits, so it neither
// exists nor finds a value.
TEST_F(DsMap, EqualWithinPrecisionIsNotTheSameKey) {
  Call("ds_map_add", {MakeReal(map_), MakeReal(0.3), MakeReal(1)});
  EXPECT_EQ(CallReal("ds_map_exists", {MakeReal(map_), MakeReal(0.1 + 0.2)}), 0);
  EXPECT_EQ(Call("ds_map_find_value", {MakeReal(map_), MakeReal(0.1 + 0.2)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(CallReal("ds_map_exists", {MakeReal(map_), MakeReal(0.3)}), 1);
}

// Iteration walks the buckets in index order and, inside a bucket, the entries in insertion order.
// The low 8 bits of the hash choose one of the 256 default buckets. The asserts check that "k0"
// and "k66" share a bucket and that "b" lands in bucket 6, which sets up the order checks below.
TEST_F(DsMap, IterationFollowsBucketsThenInsertion) {
  RValue k0 = Str("k0"), k66 = Str("k66"), b = Str("b");
  ASSERT_EQ(DsMap_KeyHash(&k0) & 255, DsMap_KeyHash(&k66) & 255);
  EXPECT_EQ(DsMap_KeyHash(&b) & 255, 6u);
  FREE_RValue(&k0);
  FREE_RValue(&k66);
  FREE_RValue(&b);

  // The insertion order a, k66, b, k0 would put "a" before "b" and "k66" before "k0" if only
  // insertion order counted.
  for (const char* key : {"a", "k66", "b", "k0"}) Call("ds_map_add", {MakeReal(map_), Str(key), MakeReal(0)});
  std::vector<std::string> order;
  RValue key = Call("ds_map_find_first", {MakeReal(map_)});
  // find_next returns undefined after the last key, which ends the walk.
  while (key.kind == VALUE_STRING) {
    order.push_back(DsTextOf(key));
    key = Call("ds_map_find_next", {MakeReal(map_), Str(order.back().c_str())});
  }
  ASSERT_EQ(order.size(), 4u);
  // "b" was added after "a" but comes first, so bucket order outranks insertion order here.
  EXPECT_LT(std::find(order.begin(), order.end(), "b"), std::find(order.begin(), order.end(), "a"));
  // These two keys share a bucket, so their insertion order holds.
  EXPECT_LT(std::find(order.begin(), order.end(), "k66"), std::find(order.begin(), order.end(), "k0"));
  // find_last agrees with the end of the forward walk, and find_previous steps back exactly one
  // key.
  EXPECT_EQ(DsTextOf(Call("ds_map_find_last", {MakeReal(map_)})), order.back());
  EXPECT_EQ(DsTextOf(Call("ds_map_find_previous", {MakeReal(map_), Str(order[1].c_str())})), order[0]);
}

// An empty map has no first or last key. With two keys, "b" comes first, so it has no previous
// key. A key that is not in the map gives undefined in both directions.
TEST_F(DsMap, WalksOffTheEndsGiveUndefined) {
  EXPECT_EQ(Call("ds_map_find_first", {MakeReal(map_)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call("ds_map_find_last", {MakeReal(map_)}).kind, VALUE_UNDEFINED);
  Call("ds_map_add", {MakeReal(map_), Str("a"), MakeReal(1)});
  Call("ds_map_add", {MakeReal(map_), Str("b"), MakeReal(2)});
  EXPECT_EQ(Call("ds_map_find_next", {MakeReal(map_), Str("a")}).kind, VALUE_UNDEFINED);  // "a" is last
  EXPECT_EQ(Call("ds_map_find_next", {MakeReal(map_), Str("zz")}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call("ds_map_find_previous", {MakeReal(map_), Str("b")}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call("ds_map_find_previous", {MakeReal(map_), Str("zz")}).kind, VALUE_UNDEFINED);
}

// With no entry yet, set_post returns the value it stores (5). After that it returns the old
// value: 5 while it stores 6. set_pre returns the new value, 7.
TEST_F(DsMap, SetPostAndSetPre) {
  EXPECT_EQ(CallReal("ds_map_set_post", {MakeReal(map_), Str("k"), MakeReal(5)}), 5);
  EXPECT_EQ(CallReal("ds_map_set_post", {MakeReal(map_), Str("k"), MakeReal(6)}), 5);
  EXPECT_EQ(CallReal("ds_map_set_pre", {MakeReal(map_), Str("k"), MakeReal(7)}), 7);
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(map_), Str("k")}), 7);
}

// The two keys share the full 32-bit hash, so delete must compare the keys themselves. Deleting
// the absent twin leaves the size at 1. Deleting the present twin leaves the other one in place.
TEST_F(DsMap, DeleteRemovesOnlyAnEqualKey) {
  RValue a = Str("k89493530"), b = Str("k92276785");
  ASSERT_EQ(DsMap_KeyHash(&a), 0x8D45E685u);
  ASSERT_EQ(DsMap_KeyHash(&b), 0x8D45E685u);
  FREE_RValue(&a);
  FREE_RValue(&b);

  Call("ds_map_add", {MakeReal(map_), Str("k89493530"), MakeReal(1)});
  Call("ds_map_delete", {MakeReal(map_), Str("k92276785")});
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(map_)}), 1);
  Call("ds_map_add", {MakeReal(map_), Str("k92276785"), MakeReal(2)});
  Call("ds_map_delete", {MakeReal(map_), Str("k92276785")});
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(map_), Str("k89493530")}), 1);
  EXPECT_EQ(CallReal("ds_map_exists", {MakeReal(map_), Str("k92276785")}), 0);
  Call("ds_map_delete", {MakeReal(map_), Str("k89493530")});
  EXPECT_EQ(CallReal("ds_map_empty", {MakeReal(map_)}), 1);
}

TEST_F(DsMap, CopyIsShallowAndSelfCopyKeepsTheMap) {
  double other = CallReal("ds_map_create", {});
  // Integer keys 0..4 are stored as reals, each with value i * 10.
  for (int i = 0; i < 5; ++i) Call("ds_map_add", {MakeReal(map_), MakeReal(i), MakeReal(i * 10)});
  // A copy of the map into itself must not clear it first and lose its entries.
  Call("ds_map_copy", {MakeReal(map_), MakeReal(map_)});
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(map_)}), 5);
  Call("ds_map_add", {MakeReal(other), Str("old"), MakeReal(1)});
  // Copying into other drops its own entry "old" before taking the 5 source entries.
  Call("ds_map_copy", {MakeReal(other), MakeReal(map_)});
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(other)}), 5);
  EXPECT_EQ(CallReal("ds_map_exists", {MakeReal(other), Str("old")}), 0);
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(other), MakeReal(3)}), 30);
  // Copying into a one-bucket map keeps the source order.
  double single = CallReal("ds_map_create", {MakeReal(1)});
  Call("ds_map_copy", {MakeReal(single), MakeReal(map_)});
  // Both keys are reals here, so CallReal can compare them directly.
  EXPECT_EQ(CallReal("ds_map_find_first", {MakeReal(single)}),
            CallReal("ds_map_find_first", {MakeReal(map_)}));
}

TEST_F(DsMap, BucketCounts) {
  // A bucket count of 1 gives mask 0, so all 20 keys chain in one bucket and can still be found.
  double single = CallReal("ds_map_create", {MakeReal(1)});
  for (int i = 0; i < 20; ++i) Call("ds_map_add", {MakeReal(single), MakeReal(i), MakeReal(i)});
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(single)}), 20);
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(single), MakeReal(17)}), 17);
  EXPECT_EQ(DsMap_Get(static_cast<int>(single))->Table().Mask(), 0u);
  // A count below 1 gives the default 256 buckets.
  double zero = CallReal("ds_map_create", {MakeReal(0)});
  // The mask is the bucket count minus one: 256 buckets give 255.
  EXPECT_EQ(DsMap_Get(static_cast<int>(zero))->Table().Mask(), 255u);
  // ds_map_create with no argument also gives 256 buckets.
  EXPECT_EQ(DsMap_Get(static_cast<int>(map_))->Table().Mask(), 255u);
}

// The compiled add returns true on insert and false on a duplicate key. Handle 3 names no map. By
// default this is a fatal error that exits with code 1 and this message. With g_fSuppressErrors
// set, the call instead returns false and sets Code_Error_Occured. Both globals are put back
// afterwards so later tests see the defaults.
TEST_F(DsMap, CompiledAddReportsABadHandleFatally) {
  QJRValue key{}, value{};
  QJSetString(&key, "k");
  value.kind = VALUE_REAL;
  value.val = 4;
  EXPECT_TRUE(QJZSL_ds_map_add(static_cast<int>(map_), key, value));
  EXPECT_FALSE(QJZSL_ds_map_add(static_cast<int>(map_), key, value));
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run.
  EXPECT_EXIT(QJZSL_ds_map_add(3, key, value), ::testing::ExitedWithCode(1),
              "Data structure with index 3, does not exist");
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  EXPECT_FALSE(QJZSL_ds_map_add(3, key, value));
  EXPECT_TRUE(Code_Error_Occured);
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  // QJSetString put a string into key, so it is released here.
  FREE_RValue(&key);
}

// F_DsMapAdd_Internal has overloads for a text or real key, and for a real, int64, RValue pointer
// or text value. Each stored kind is read back below. The two false results come from the
// duplicate key 2.0 and from handle m + 1, which is not a live map.
TEST_F(DsMap, NativeAddOverloads) {
  int m = static_cast<int>(map_);
  char k1[] = "real", k2[] = "int64", k3[] = "value", k4[] = "text", text[] = "t";
  RValue given = Int32(9);
  EXPECT_TRUE(F_DsMapAdd_Internal(m, k1, 1.5));
  // The trailing true selects the int64 overload. The value keeps the int64 kind and is read back
  // through v64.
  EXPECT_TRUE(F_DsMapAdd_Internal(m, k2, 1LL << 40, true));
  EXPECT_TRUE(F_DsMapAdd_Internal(m, k3, &given));
  EXPECT_TRUE(F_DsMapAdd_Internal(m, k4, text));
  EXPECT_TRUE(F_DsMapAdd_Internal(m, 2.0, 3.0));
  EXPECT_TRUE(F_DsMapAdd_Internal(m, 4.0, text));
  EXPECT_FALSE(F_DsMapAdd_Internal(m, 2.0, 5.0));
  EXPECT_FALSE(F_DsMapAdd_Internal(m + 1, 2.0, 5.0));  // not a live map
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(map_), Str("real")}), 1.5);
  EXPECT_EQ(Call("ds_map_find_value", {MakeReal(map_), Str("int64")}).v64, 1LL << 40);
  // A value added through an RValue pointer keeps its Int32 kind.
  EXPECT_EQ(Call("ds_map_find_value", {MakeReal(map_), Str("value")}).kind, VALUE_INT32);
  EXPECT_EQ(DsTextOf(Call("ds_map_find_value", {MakeReal(map_), Str("text")})), "t");
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(map_), MakeReal(2)}), 3);
  EXPECT_EQ(DsTextOf(Call("ds_map_find_value", {MakeReal(map_), MakeReal(4)})), "t");
  CDS_Map* map = DsMap_Get(m);
  // CDS_Map::Add stores the number when the text is null and the text otherwise.
  EXPECT_TRUE(map->Add("n", 8, nullptr));
  EXPECT_TRUE(map->Add("s", 8, "eight"));
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(map_), Str("n")}), 8);
  EXPECT_EQ(DsTextOf(Call("ds_map_find_value", {MakeReal(map_), Str("s")})), "eight");
}
