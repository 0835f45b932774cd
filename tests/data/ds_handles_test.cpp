#include "data/ds_handles.h"

#include <string>
#include <thread>

#include "data/ds_gc.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"
#include "data/ds_test_support.h"
#include "script/garbage_collector.h"
#include "support/lock_probe.h"

using Function_Data_Structures::stacknumb;
using Function_Data_Structures::thestacks;

class DsHandles : public DsTest {};

TEST_F(DsHandles, DestroyedSlotIsReusedAndLengthStays) {
  EXPECT_EQ(CallReal("ds_list_create", {}), 0);
  EXPECT_EQ(CallReal("ds_list_create", {}), 1);
  Call("ds_list_destroy", {MakeReal(0)});
  EXPECT_EQ(CallReal("ds_list_create", {}), 0);
  EXPECT_EQ(listnumb, 2);
}

TEST_F(DsHandles, CreatesTakeTheLowestEmptySlotOfTheirKind) {
  // Each step destroys (handle >= 0 in `destroy`) or creates, and a create must get `expected`.
  struct Step {
    const char* kind;
    int destroy;
    int expected;
  };
  const Step steps[] = {
      {"list", -1, 0}, {"list", -1, 1}, {"list", -1, 2}, {"list", -1, 3}, {"list", -1, 4}, {"list", -1, 5},
      {"list", 3, 0},  {"list", 1, 0},  {"list", 4, 0},  {"list", -1, 1}, {"list", -1, 3}, {"list", -1, 4},
      {"list", -1, 6}, {"stack", -1, 0}, {"stack", -1, 1}, {"stack", 0, 0}, {"stack", -1, 0}, {"list", 0, 0},
      {"list", 6, 0},  {"list", 2, 0},  {"list", -1, 0}, {"list", -1, 2}, {"list", -1, 6}, {"list", -1, 7},
  };
  for (const Step& step : steps) {
    const std::string kind = step.kind;
    if (step.destroy >= 0) {
      Call(("ds_" + kind + "_destroy").c_str(), {MakeReal(step.destroy)});
      continue;
    }
    EXPECT_EQ(CallReal(("ds_" + kind + "_create").c_str(), {}), step.expected) << kind;
  }
  EXPECT_EQ(listnumb, 8);
  EXPECT_EQ(CountDsListEntries(), 8);
  // After everything is freed, creates start again from slot 0 and the used length stays.
  FreeAllDataStructures();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CallReal("ds_list_create", {}), i);
  EXPECT_EQ(listnumb, 8);
}

TEST_F(DsHandles, SeventeenthCreateGrowsBySixteen) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(CallReal("ds_stack_create", {}), i);
  EXPECT_EQ(thestacks.m_capacity, 16);
  EXPECT_EQ(CallReal("ds_stack_create", {}), 16);
  EXPECT_EQ(thestacks.m_capacity, 32);
  EXPECT_EQ(stacknumb, 17);
  EXPECT_EQ(CountDsStackEntries(), 17);
}

TEST_F(DsHandles, RealHandleIsTruncated) {
  for (int i = 0; i < 3; ++i) Call("ds_list_create", {});
  Call("ds_list_add", {MakeReal(2.9), MakeReal(7)});
  EXPECT_EQ(CallReal("ds_list_size", {MakeReal(2)}), 1);
  EXPECT_EQ(CallReal("ds_list_size", {MakeReal(1)}), 0);
}

TEST_F(DsHandles, ExistsByKind) {
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(0), MakeReal(1)}), 0);
  Call("ds_map_create", {});
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(0), MakeReal(1)}), 1);
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(0), MakeReal(2)}), 0);  // a list 0 does not exist
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(0), MakeReal(7)}), 0);
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(-1), MakeReal(2)}), 0);
  Call("ds_map_destroy", {MakeReal(0)});
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(0), MakeReal(1)}), 0);

  const char* creates[] = {"ds_map_create", "ds_list_create", "ds_stack_create", "ds_queue_create"};
  for (int kind = 1; kind <= 4; ++kind) {
    double handle = CallReal(creates[kind - 1], {});
    EXPECT_EQ(CallReal("ds_exists", {MakeReal(handle), MakeReal(kind)}), 1) << kind;
  }
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(0), MakeReal(5)}), 0);
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(0), MakeReal(6)}), 0);
}

namespace {
int g_hookCalls = 0;
void CountingHook() { ++g_hookCalls; }
}  // namespace

TEST_F(DsHandles, FreeAllEmptiesEveryTableAndRunsHooks) {
  const char* creates[] = {"ds_map_create", "ds_list_create", "ds_stack_create", "ds_queue_create"};
  for (const char* create : creates) {
    Call(create, {});
    Call(create, {});
  }
  // A map that owns list 1: freeing the maps first destroys it, and the list pass skips its empty slot.
  Call("ds_map_add_list", {MakeReal(0), Str("k"), MakeReal(1)});
  g_hookCalls = 0;
  DS_AddFreeAllHook(CountingHook);
  DS_AddFreeAllHook(CountingHook);
  FreeAllDataStructures();
  EXPECT_EQ(g_hookCalls, 1);
  for (int kind = 1; kind <= 4; ++kind) {
    for (int handle = 0; handle < 2; ++handle) {
      EXPECT_EQ(CallReal("ds_exists", {MakeReal(handle), MakeReal(kind)}), 0) << kind << " " << handle;
    }
  }
  EXPECT_EQ(mapnumb, 2);
  EXPECT_EQ(listnumb, 2);
  for (const char* create : creates) EXPECT_EQ(CallReal(create, {}), 0) << create;
}

TEST_F(DsHandles, InvalidHandlesReportAndKeepThePreset) {
  Call("ds_map_create", {});
  std::string out = Output([&] {
    const RValue& added = Call("ds_map_add", {MakeReal(5), Str("k"), MakeReal(1)});
    EXPECT_EQ(added.kind, VALUE_REAL);
    EXPECT_EQ(added.val, 0);
    const RValue& pre = Call("ds_map_set_pre", {MakeReal(5), Str("k"), Str("v")});
    EXPECT_EQ(DsTextOf(pre), "v");
    EXPECT_EQ(CallReal("ds_list_size", {MakeReal(3)}), 0);
    const RValue& top = Call("ds_stack_top", {MakeReal(-1)});
    EXPECT_EQ(top.kind, VALUE_UNDEFINED);
  });
  EXPECT_TRUE(Reported(out)) << out;
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(0)}), 0);
}

TEST_F(DsHandles, DestroyingAnEmptySlotTwice) {
  const char* kinds[] = {"list", "map", "stack", "queue"};
  for (const char* kind : kinds) {
    Call(("ds_" + std::string(kind) + "_create").c_str(), {});
    Call(("ds_" + std::string(kind) + "_destroy").c_str(), {MakeReal(0)});
  }
  // Lists and maps stay silent for an in-range empty slot; stacks and queues report.
  EXPECT_FALSE(Reported(Output([&] { Call("ds_list_destroy", {MakeReal(0)}); })));
  EXPECT_FALSE(Reported(Output([&] { Call("ds_map_destroy", {MakeReal(0)}); })));
  EXPECT_TRUE(Reported(Output([&] { Call("ds_queue_destroy", {MakeReal(0)}); })));
  EXPECT_TRUE(Reported(Output([&] { Call("ds_stack_destroy", {MakeReal(0)}); })));
  EXPECT_TRUE(Reported(Output([&] { Call("ds_list_clear", {MakeReal(0)}); })));
  // Beyond the used length a list destroy does report.
  EXPECT_TRUE(Reported(Output([&] { Call("ds_list_destroy", {MakeReal(4)}); })));
}

TEST_F(DsHandles, GetListReportsInvalidHandles) {
  Call("ds_list_create", {});
  EXPECT_NE(F_DsListGetCDS(0), nullptr);
  CDS_List* missing = reinterpret_cast<CDS_List*>(1);
  EXPECT_TRUE(Reported(Output([&] { missing = F_DsListGetCDS(1); })));
  EXPECT_EQ(missing, nullptr);
}

TEST_F(DsHandles, FindFreeIndexAppendsWithoutOccupying) {
  DS_AutoMutex lock;
  EXPECT_EQ(FindFreeDsListIndex(), 0);
  EXPECT_EQ(listnumb, 1);
  EXPECT_EQ(FindFreeDsListIndex(), 0);  // still empty
  thelists.m_pSlots[0] = DsNew<CDS_List>();
  EXPECT_EQ(FindFreeDsListIndex(), 1);
  EXPECT_EQ(FindFreeDsMapIndex(), 0);
  EXPECT_EQ(CountDsListEntries(), 1);
  EXPECT_EQ(CountDsMapEntries(), 0);
}

TEST_F(DsHandles, CollectorWalkCountsOnlyOccupiedSlotsBelowTheUsedLength) {
  CDS_Map maps[2];
  CDS_Map* slots[4] = {&maps[0], nullptr, &maps[1], &maps[0]};
  themaps.m_capacity = 4;
  themaps.m_pSlots = slots;
  mapnumb = 3;  // slot 3 lies beyond the used length
  EXPECT_EQ(CountDsMapEntries(), 2);
  CGCGeneration gen;
  DS_Add4GC(&gen);  // visits the occupied slots under the lock
  EXPECT_EQ(gen.m_numDynamicRoots, 0);
  themaps = CDS_HandleTable<CDS_Map>{};
  mapnumb = 0;
}

TEST_F(DsHandles, AutoMutexIsRecursiveAndExcludesOtherThreads) {
  LockProbe probe;
  std::thread other;
  {
    DS_AutoMutex outer;
    DS_AutoMutex inner;  // the same thread takes it again
    other = std::thread([&] {
      probe.Arrive();
      DS_AutoMutex lock;
      probe.Enter();
    });
    const LockProbe::Outcome outcome = probe.AwaitBlockedOrEntered();
    EXPECT_EQ(outcome, LockProbe::Outcome::Blocked);  // held by this thread
  }
  other.join();
  EXPECT_TRUE(probe.Entered());
}
