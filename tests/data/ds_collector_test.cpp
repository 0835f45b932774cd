// The collector reaches script objects through every value a container holds.
#include "data/ds_grid.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_priority.h"
#include "data/ds_queue.h"
#include "data/ds_stack.h"
#include "script/script_fixture.h"

using Function_Data_Structures::gridnumb;
using Function_Data_Structures::prionumb;
using Function_Data_Structures::queuenumb;
using Function_Data_Structures::stacknumb;
using Function_Data_Structures::thegrids;
using Function_Data_Structures::theprio;
using Function_Data_Structures::thequeues;
using Function_Data_Structures::thestacks;

// Fixture setup matches the grid collector test: a global object, a room for Run_Room, and all
// data structures freed before the base teardown.
class DsCollector : public ScriptObjectsTest {
 protected:
  void SetUp() override {
    ScriptObjectsTest::SetUp();
    MakeGlobal();
    Run_Room = &room_;
  }
  void TearDown() override {
    FINALIZE_DataStructures();
    ScriptObjectsTest::TearDown();
  }

  static RValue Object(QJObjectBase* obj) {
    RValue v{};
    v.kind = VALUE_OBJECT;
    v.pObj = obj;
    return v;
  }

  // Create holds the data-structure mutex while it finds a free slot and stores a new container
  // there. It returns the container so the test can fill it, and `used` is passed through to
  // DsTable_FindFree.
  template <typename T>
  static T* Create(CDS_HandleTable<T>& table, int& used) {
    DS_AutoMutex lock;
    int slot = DsTable_FindFree(table, used);
    table.m_pSlots[slot] = DsNew<T>();
    return table.m_pSlots[slot];
  }

  CRoom room_;
};

TEST_F(DsCollector, ContainersKeepTheirObjectsReachable) {
  QJObjectBase* mapKey = NewObject();
  QJObjectBase* mapValue = NewObject();
  QJObjectBase* listItem = NewObject();
  QJObjectBase* stacked = NewObject();
  QJObjectBase* dequeued = NewObject();
  QJObjectBase* garbage = NewObject();
  RValue key = Object(mapKey), value = Object(mapValue), item = Object(listItem);
  RValue pushed = Object(stacked), queued = Object(dequeued);

  // Each container holds only the object or objects it was given here, so any object kept alive is
  // reachable only through that container.
  Create(themaps, mapnumb)->Add(&key, &value);
  Create(thelists, listnumb)->Add(&item);
  Create(thestacks, stacknumb)->Push(&pushed);
  CDS_Queue* queue = Create(thequeues, queuenumb);
  queue->Enqueue(&queued);
  queue->Dequeue();  // still in its slot: kept alive until overwritten

  // Every object placed in a container survives the sweep. The one object never stored anywhere is
  // collected.
  for (QJObjectBase* held : {mapKey, mapValue, listItem, stacked, dequeued}) EXPECT_FALSE(MarkAndSweep(held));
  EXPECT_TRUE(MarkAndSweep(garbage));

  // The test takes the list created above to be handle 0. Clearing it removes the only reference
  // to listItem.
  DsList_Get(0)->Clear();
  EXPECT_TRUE(MarkAndSweep(listItem));
}

TEST_F(DsCollector, GridCellsAndPriorityEntriesKeepTheirObjects) {
  QJObjectBase* cell = NewObject();
  QJObjectBase* value = NewObject();
  QJObjectBase* priority = NewObject();
  QJObjectBase* garbage = NewObject();
  RValue c = Object(cell), v = Object(value), p = Object(priority);
  int g = DsTable_FindFree(thegrids, gridnumb);
  thegrids.m_pSlots[g] = DsNew<CDS_Grid>(3, 2);
  // Cell (2, 1) is the last cell of a 3 by 2 grid.
  thegrids.m_pSlots[g]->Set(2, 1, &c);
  int q = DsTable_FindFree(theprio, prionumb);
  theprio.m_pSlots[q] = DsNew<CDS_Priority>();
  theprio.m_pSlots[q]->Add(&v, &p);

  for (QJObjectBase* held : {cell, value, priority}) EXPECT_FALSE(MarkAndSweep(held));
  EXPECT_TRUE(MarkAndSweep(garbage));
  RValue zero{};
  // Clearing to a zero value overwrites every cell, including (2, 1).
  thegrids.m_pSlots[g]->Clear(&zero);
  EXPECT_TRUE(MarkAndSweep(cell));
}
