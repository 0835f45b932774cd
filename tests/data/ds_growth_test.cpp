// Growth the memory manager refuses: a container or a handle table keeps its block, its capacity and what it
// holds, and the add (or the create) is refused; once memory can be had again, the next add goes on.
#include <gtest/gtest.h>

#include <string>

#include "data/ds_test_support.h"
#include "support/memory_refusal.h"

namespace {

class DsGrowth : public DsTest {};

constexpr size_t kLimit = 4096;  // 256 values
constexpr int kMostTries = 1000;

TEST_F(DsGrowth, ARefusedContainerGrowthKeepsTheContentsAndRefusesTheAdd) {
  struct Row {
    const char* family;
    const char* create;
    const char* add;
    bool withPriority;  // the value is its own priority
    const char* size;
    const char* newest;  // reads the last value added
  } rows[] = {
      {"list", "ds_list_create", "ds_list_add", false, "ds_list_size", "ds_list_find_value"},
      {"stack", "ds_stack_create", "ds_stack_push", false, "ds_stack_size", "ds_stack_top"},
      {"queue", "ds_queue_create", "ds_queue_enqueue", false, "ds_queue_size", "ds_queue_tail"},
      {"priority", "ds_priority_create", "ds_priority_add", true, "ds_priority_size", "ds_priority_find_max"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.family);
    const double handle = CallReal(r.create, {});
    auto add = [&](double v) {
      if (r.withPriority)
        Call(r.add, {MakeReal(handle), MakeReal(v), MakeReal(v)});
      else
        Call(r.add, {MakeReal(handle), MakeReal(v)});
    };
    auto newest = [&](double count) {
      const RValue& v = std::string(r.newest) == "ds_list_find_value"
                            ? Call(r.newest, {MakeReal(handle), MakeReal(count - 1)})
                            : Call(r.newest, {MakeReal(handle)});
      return v.kind == VALUE_REAL ? v.val : -1.0;
    };
    double count = 0;
    {
      MemoryRefusal refusal(kLimit);
      for (int i = 0; i < kMostTries && CallReal(r.size, {MakeReal(handle)}) == i; ++i) add(i);
      count = CallReal(r.size, {MakeReal(handle)});
      ASSERT_GT(count, 0);
      ASSERT_LT(count, kMostTries) << "the growth was never refused";
      EXPECT_EQ(MemoryRefusal::Reports().size(), 1u);
      // Every later add is refused the same way and writes nothing.
      for (int i = 0; i < 3; ++i) add(-1);
      EXPECT_EQ(CallReal(r.size, {MakeReal(handle)}), count);
      EXPECT_EQ(newest(count), count - 1);
      EXPECT_EQ(MemoryRefusal::Reports().size(), 4u);
    }
    add(count);
    EXPECT_EQ(CallReal(r.size, {MakeReal(handle)}), count + 1);
    EXPECT_EQ(newest(count + 1), count);
  }
}

TEST_F(DsGrowth, ARefusedHandleTableGrowthGivesMinusOneAndKeepsTheTable) {
  struct Row {
    const char* family;
    const char* create;
    bool sized;  // made 1 x 1
  } rows[] = {
      {"list", "ds_list_create", false},   {"stack", "ds_stack_create", false},
      {"queue", "ds_queue_create", false}, {"priority", "ds_priority_create", false},
      {"grid", "ds_grid_create", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.family);
    auto create = [&] {
      return r.sized ? CallReal(r.create, {MakeReal(1), MakeReal(1)}) : CallReal(r.create, {});
    };
    int made = 0;
    {
      MemoryRefusal refusal(kLimit);
      while (made < kMostTries && create() == made) ++made;
      ASSERT_GT(made, 0);
      ASSERT_LT(made, kMostTries) << "the table's growth was never refused";
      EXPECT_EQ(create(), -1) << "refused again";
    }
    EXPECT_EQ(create(), made) << "the next create takes the next slot";
  }
}

TEST_F(DsGrowth, ARefusedContainerBlockGivesMinusOneAndMakesNothing) {
  struct Row {
    const char* family;
    const char* create;
    bool sized;  // made 1 x 1
    int (*count)();
  } rows[] = {
      {"map", "ds_map_create", false, CountDsMapEntries},
      {"list", "ds_list_create", false, CountDsListEntries},
      {"stack", "ds_stack_create", false, CountDsStackEntries},
      {"queue", "ds_queue_create", false, CountDsQueueEntries},
      {"priority", "ds_priority_create", false, CountDsPrioEntries},
      {"grid", "ds_grid_create", true, CountDsGridEntries},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.family);
    auto create = [&] {
      return r.sized ? CallReal(r.create, {MakeReal(1), MakeReal(1)}) : CallReal(r.create, {});
    };
    ASSERT_EQ(create(), 0);  // the table has its slot array now
    {
      MemoryRefusal refusal(8);  // every container block is larger
      EXPECT_EQ(create(), -1);
      EXPECT_FALSE(MemoryRefusal::Reports().empty());
    }
    EXPECT_EQ(r.count(), 1);
    EXPECT_EQ(create(), 1) << "the slot the refused create found is still free";
  }
}

TEST_F(DsGrowth, ARefusedGridMakesNoGridAndLeavesTheOthers) {
  const double kept = CallReal("ds_grid_create", {MakeReal(2), MakeReal(1)});
  Call("ds_grid_set", {MakeReal(kept), MakeReal(1), MakeReal(0), MakeReal(7)});
  const double large = CallReal("ds_grid_create", {MakeReal(64), MakeReal(64)});  // 64 KB of cells
  ASSERT_EQ(large, 1);
  auto keptIsWhole = [&] {
    EXPECT_EQ(CallReal("ds_grid_width", {MakeReal(kept)}), 2);
    EXPECT_EQ(CallReal("ds_grid_height", {MakeReal(kept)}), 1);
    EXPECT_EQ(CallReal("ds_grid_get", {MakeReal(kept), MakeReal(1), MakeReal(0)}), 7);
  };
  {
    MemoryRefusal refusal(kLimit);
    EXPECT_EQ(CallReal("ds_grid_create", {MakeReal(64), MakeReal(64)}), -1);
    EXPECT_EQ(CallReal("ds_grid_create", {MakeReal(1 << 20), MakeReal(1 << 20)}), -1) << "past 32-bit counts";
    EXPECT_EQ(CountDsGridEntries(), 2);
    // A copy whose cells are refused keeps the destination as it was.
    Call("ds_grid_copy", {MakeReal(kept), MakeReal(large)});
    keptIsWhole();
    EXPECT_EQ(MemoryRefusal::Reports().size(), 2u);
  }
  keptIsWhole();
  EXPECT_EQ(CallReal("ds_grid_create", {MakeReal(64), MakeReal(64)}), 2);
  Call("ds_grid_copy", {MakeReal(kept), MakeReal(large)});
  EXPECT_EQ(CallReal("ds_grid_width", {MakeReal(kept)}), 64);
}

TEST_F(DsGrowth, AMapAddWhoseTableIsRefusedAddsNothingAndLaterAddsGoOn) {
  // A map's bucket array (of the count the create asked for) is made on its first add, so the add is where a
  // bucket count too large to hold is refused: here 1024 buckets, 16 KB, above the scope's limit.
  const double map = CallReal("ds_map_create", {MakeReal(1024)});
  ASSERT_EQ(map, 0);
  {
    MemoryRefusal refusal(kLimit);
    EXPECT_EQ(CallReal("ds_map_add", {MakeReal(map), MakeReal(1), MakeReal(10)}), 0);
    Call("ds_map_set", {MakeReal(map), MakeReal(2), MakeReal(20)});
    EXPECT_EQ(CallReal("ds_map_replace", {MakeReal(map), MakeReal(3), MakeReal(30)}), 0);
    EXPECT_EQ(CallReal("ds_map_size", {MakeReal(map)}), 0);
    EXPECT_EQ(CallReal("ds_map_exists", {MakeReal(map), MakeReal(2)}), 0);
    EXPECT_EQ(MemoryRefusal::Reports().size(), 3u);
  }
  EXPECT_EQ(CallReal("ds_map_add", {MakeReal(map), MakeReal(1), MakeReal(10)}), 1);
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(map), MakeReal(1)}), 10);
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(map)}), 1);
}

}  // namespace
