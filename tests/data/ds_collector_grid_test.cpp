// The collector reaches script objects held in grid cells and in priority queue values and priorities.
#include "data/ds_grid.h"
#include "data/ds_handles.h"
#include "data/ds_priority.h"
#include "script/script_fixture.h"

using Function_Data_Structures::gridnumb;
using Function_Data_Structures::prionumb;
using Function_Data_Structures::thegrids;
using Function_Data_Structures::theprio;

// SetUp makes the global object and points Run_Room at a member room. TearDown frees every data
// structure before the base teardown runs, so no container is left holding script objects.
class DsCollectorGrid : public ScriptObjectsTest {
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
  CRoom room_;
};

TEST_F(DsCollectorGrid, GridCellsAndPriorityEntriesKeepTheirObjects) {
  QJObjectBase* cell = NewObject();
  QJObjectBase* value = NewObject();
  QJObjectBase* priority = NewObject();
  QJObjectBase* garbage = NewObject();
  RValue c = Object(cell), v = Object(value), p = Object(priority);
  int g = DsTable_FindFree(thegrids, gridnumb);
  // The slots are filled directly: a 3 by 2 grid, and a priority queue with one value and
  // priority, both of them objects.
  thegrids.m_pSlots[g] = DsNew<CDS_Grid>(3, 2);
  thegrids.m_pSlots[g]->Set(2, 1, &c);
  int q = DsTable_FindFree(theprio, prionumb);
  theprio.m_pSlots[q] = DsNew<CDS_Priority>();
  theprio.m_pSlots[q]->Add(&v, &p);

  // MarkAndSweep returns false for an object that is still reachable. Clearing every cell to a
  // zero value drops the grid's only reference to the cell object, so it is then collected.
  for (QJObjectBase* held : {cell, value, priority}) EXPECT_FALSE(MarkAndSweep(held));
  EXPECT_TRUE(MarkAndSweep(garbage));
  RValue zero{};
  thegrids.m_pSlots[g]->Clear(&zero);
  EXPECT_TRUE(MarkAndSweep(cell));
}
