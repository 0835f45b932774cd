// The grid path planner, called by name: the grid table, cells and rectangles, marking instances, the route
// search and its shared queue, and copying into a ds_grid.
#include "gameplay/mp_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/ds_grid.h"
#include "data/ds_handles.h"
#include "game_table.h"
#include "gameplay/path.h"
#include "support/error_capture.h"
#include "support/memory_refusal.h"
#include "support/query_world.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

class GridPlanner : public ::testing::Test {
 protected:
  void SetUp() override {
    path = new CPath();
    path->AddPoint(-5, -5, 50);  // a marker: untouched by a failed search
    Path_Insert(0, path);
  }
  void TearDown() override {
    FINALIZE_Motion_Grid();
    Path_FreeAll();
    FINALIZE_DataStructures();
    INITIALIZE_Code_Error();
  }
  static double Call(const char* name, std::vector<double> args, CInstance* self = nullptr) {
    return CallGame(name, self, nullptr, std::move(args));
  }
  // The 3 x 3 grid of 32-pixel cells at (0, 0).
  static int Small() { return static_cast<int>(Call("mp_grid_create", {0, 0, 3, 3, 32, 32})); }
  Points Route() const {
    Points out;
    for (int i = 0; i < path->GetCount(); ++i) out.emplace_back(path->GetPoint(i).x, path->GetPoint(i).y);
    return out;
  }
  // Every cell of the grid holds 0 or -1.
  static void ExpectOnlyFreeOrForbidden(int g, int columns, int rows) {
    for (int x = 0; x < columns; ++x)
      for (int y = 0; y < rows; ++y) {
        const double v = Call("mp_grid_get_cell", {double(g), double(x), double(y)});
        EXPECT_TRUE(v == 0 || v == -1) << x << ", " << y << ": " << v;
      }
  }

  GameFunctionTable table;
  CPath* path = nullptr;
};

TEST_F(GridPlanner, TheTableReusesEmptiedSlotsAndRefusesEmptyOrHugeGrids) {
  EXPECT_EQ(Small(), 0);
  EXPECT_EQ(Small(), 1);
  EXPECT_EQ(Small(), 2);
  Call("mp_grid_add_cell", {1, 2, 2});
  EXPECT_EQ(Call("mp_grid_get_cell", {1, 2, 2}), -1);
  Call("mp_grid_destroy", {1});
  EXPECT_EQ(Call("mp_grid_get_cell", {1, 2, 2}), -1);  // no grid
  EXPECT_EQ(Call("mp_grid_get_cell", {1, 0, 0}), -1);
  EXPECT_EQ(CountMpGridEntries(), 2);
  EXPECT_EQ(Small(), 1);
  EXPECT_EQ(Call("mp_grid_get_cell", {1, 2, 2}), 0);  // a new grid, all free

  // Sizes or counts of 0 or less, more cells than an int counts, or an edge past the int range: no grid, -1.
  const std::vector<double> refused[] = {
      {0, 0, 3, 3, 0, 32}, {0, 0, 3, 3, 32, -1}, {0, 0, 0, 3, 32, 32}, {0, 0, 3, -2, 32, 32},
      {0, 0, 65536, 65536, 1, 1}, {2000000000, 0, 2, 2, 100000000, 1},
  };
  for (const auto& args : refused) {
    EXPECT_EQ(Call("mp_grid_create", args), -1) << args[2] << " x " << args[3];
  }
  EXPECT_EQ(CountMpGridEntries(), 3);
  Call("mp_grid_add_cell", {-1, 0, 0});  // an index without a grid is ignored everywhere
  EXPECT_EQ(Call("mp_grid_path", {-1, 0, 16, 16, 48, 48, 0}), 0);
  // Far-off rectangles clamp instead of overflowing.
  Call("mp_grid_add_rectangle", {0, -2147483648.0, -2147483648.0, 2147483647.0, 2147483647.0});
  ExpectOnlyFreeOrForbidden(0, 3, 3);
  EXPECT_EQ(Call("mp_grid_get_cell", {0, 2, 2}), -1);
}

TEST_F(GridPlanner, ARefusedCellBlockGivesMinusOneAndMakesNoGrid) {
  struct Row {
    const char* name;
    double columns, rows;
    size_t limit;  // requests above it are refused
  } rows[] = {
      {"cells above the refusal limit", 64, 64, 4096},
      {"more cells than one block holds", 46340, 46340, kMemoryManagerLargestBlock},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Small(), 0);
    {
      MemoryRefusal refusal(r.limit);
      EXPECT_EQ(Call("mp_grid_create", {0, 0, r.columns, r.rows, 1, 1}), -1);
      EXPECT_EQ(MemoryRefusal::Reports().size(), 1u);
    }
    EXPECT_EQ(CountMpGridEntries(), 1);
    EXPECT_EQ(Small(), 1) << "the slot after the first is still free";
    FINALIZE_Motion_Grid();
  }
}

TEST_F(GridPlanner, ASearchWhoseQueueIsRefusedFindsNoRouteAndLeavesTheCellsFree) {
  // The shared queue is made afresh, under the refusal.
  int32_t* kept = g_pPathBuff;
  const int keptSize = g_path_currsize;
  g_pPathBuff = nullptr;
  g_path_currsize = -1;
  const int g = Small();
  {
    MemoryRefusal refusal(1024);  // the first queue holds 4,096 entries
    EXPECT_EQ(Call("mp_grid_path", {double(g), 0, 16, 16, 80, 80, 0}), 0);
    EXPECT_EQ(MemoryRefusal::Reports().size(), 1u);
  }
  EXPECT_EQ(Route(), (Points{{-5, -5}}));
  ExpectOnlyFreeOrForbidden(g, 3, 3);
  EXPECT_EQ(Call("mp_grid_path", {double(g), 0, 16, 16, 80, 80, 0}), 1);
  MemoryManager::Free(g_pPathBuff);
  g_pPathBuff = kept;
  g_path_currsize = keptSize;
}

TEST_F(GridPlanner, CellsAndRectanglesUseTruncatingDivision) {
  const int g = static_cast<int>(Call("mp_grid_create", {100, 100, 4, 4, 32, 32}));
  Call("mp_grid_add_cell", {double(g), 4, 0});  // outside: ignored
  Call("mp_grid_add_cell", {double(g), 3, 3});
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 3, 3}), -1);
  Call("mp_grid_clear_cell", {double(g), 3, 3});
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 3, 3}), 0);
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 4, 0}), -1);  // no such cell

  // Right edge 80 lies 20 pixels left of the grid: (80 - 100) / 32 truncates to column 0.
  Call("mp_grid_add_rectangle", {double(g), 80, 150, 50, 100});
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 0, double(y)}), y <= 1 ? -1 : 0) << y;
    EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 1, double(y)}), 0) << y;
  }
  Call("mp_grid_add_rectangle", {double(g), 0, 0, 60, 60});  // entirely above and left: truncates to column 0, row 0
  Call("mp_grid_add_rectangle", {double(g), 300, 300, 400, 400});  // beyond the grid: nothing
  Call("mp_grid_add_rectangle", {double(g), 164, 164, 228, 600});  // columns 2 .. 3, rows 2 .. 3
  const double want[4][4] = {{-1, -1, 0, 0}, {0, 0, 0, 0}, {0, 0, -1, -1}, {0, 0, -1, -1}};  // [x][y]
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Call("mp_grid_get_cell", {double(g), double(x), double(y)}), want[x][y]);
  Call("mp_grid_clear_rectangle", {double(g), 228, 600, 164, 164});
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 3, 3}), 0);
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 2, 2}), 0);
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 0, 0}), -1);
  Call("mp_grid_clear_all", {double(g)});
  ExpectOnlyFreeOrForbidden(g, 4, 4);
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 0, 0}), 0);
}

TEST_F(GridPlanner, RoutesRunThroughCellCentresInTheSearchOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> forbidden;
    double xs, ys, xg, yg;
    bool diagonal;
    double found;
    Points route;
  };
  const Case cases[] = {
      {"one cell", {}, 3, 5, 30, 20, false, 1, {{3, 5}, {30, 20}}},
      {"round a forbidden cell", {{1, 0}}, 16, 16, 80, 16, false, 1,
       {{16, 16}, {16, 48}, {48, 48}, {80, 48}, {80, 16}}},
      {"left before up on the way back", {}, 16, 16, 48, 48, false, 1, {{16, 16}, {16, 48}, {48, 48}}},
      {"diagonal when both sides are free", {}, 16, 16, 48, 48, true, 1, {{16, 16}, {48, 48}}},
      {"no diagonal past a forbidden corner", {{1, 0}}, 16, 16, 48, 48, true, 1, {{16, 16}, {16, 48}, {48, 48}}},
      {"exact end points, left first on the way back", {}, 1, 2, 95, 70, false, 1, {{1, 2}, {16, 48}, {16, 80}, {48, 80}, {95, 70}}},
      {"walled off", {{1, 0}, {1, 1}, {1, 2}}, 16, 16, 80, 16, true, 0, {{-5, -5}}},
      {"goal forbidden", {{2, 2}}, 16, 16, 80, 80, false, 0, {{-5, -5}}},
      {"start outside", {}, 96, 16, 16, 16, false, 0, {{-5, -5}}},
      {"goal outside", {}, 16, 16, 16, -1, false, 0, {{-5, -5}}},
  };
  for (const Case& c : cases) {
    const int g = Small();
    for (auto [x, y] : c.forbidden) Call("mp_grid_add_cell", {double(g), double(x), double(y)});
    path->Clear();
    path->AddPoint(-5, -5, 50);
    EXPECT_EQ(Call("mp_grid_path", {double(g), 0, c.xs, c.ys, c.xg, c.yg, c.diagonal ? 1.0 : 0.0}), c.found)
        << c.what;
    EXPECT_EQ(Route(), c.route) << c.what;
    if (c.found == 1) {
      EXPECT_EQ(path->GetKind(), 0) << c.what;
      EXPECT_FALSE(path->GetClosed()) << c.what;
      EXPECT_EQ(path->GetPoint(0).speed, 100.0f) << c.what;
    }
    ExpectOnlyFreeOrForbidden(g, 3, 3);
    for (auto [x, y] : c.forbidden) EXPECT_EQ(Call("mp_grid_get_cell", {double(g), double(x), double(y)}), -1);
    Call("mp_grid_destroy", {double(g)});
  }
  const std::string out = CaptureErrorOutput([] {
    const int g = Small();
    EXPECT_TRUE(std::isnan(Call("mp_grid_path", {double(g), 9, 16, 16, 48, 48, 0})));
  });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to assign to a non-existing path.")) << out;
}

TEST_F(GridPlanner, TheSharedQueueGrowsInOrderAndIsReusedBySearchesOfTheSameSize) {
  // The first search that pushes a cell allocates the queue (4,096 entries unless an earlier search grew it).
  const int g = static_cast<int>(Call("mp_grid_create", {0, 0, 200, 200, 1, 1}));
  ASSERT_EQ(Call("mp_grid_path", {double(g), 0, 0, 0, 199, 199, 1}), 1);
  const int32_t* buffer = g_pPathBuff;
  const int size = g_path_currsize;
  EXPECT_GE(size, 4096);
  EXPECT_EQ(size & (size - 1), 0);
  EXPECT_EQ(path->GetCount(), 200);  // the diagonal: start, 198 centres, goal
  ASSERT_EQ(Call("mp_grid_path", {double(g), 0, 0, 199, 199, 0, 1}), 1);
  EXPECT_EQ(g_pPathBuff, buffer);
  EXPECT_EQ(g_path_currsize, size);

  // Growing keeps the waiting entries in order, the oldest first.
  const int32_t before = g_path_currsize;
  g_path_tail = before - 2;
  g_path_head = 1;
  g_path_queue_count = 3;
  g_pPathBuff[before - 2] = 7;
  g_pPathBuff[before - 1] = 8;
  g_pPathBuff[0] = 9;
  CGrid::ReallocQueue();
  EXPECT_EQ(g_path_currsize, before * 2);
  EXPECT_EQ(g_path_tail, 0);
  EXPECT_EQ(g_path_head, 3);
  EXPECT_EQ(g_pPathBuff[0], 7);
  EXPECT_EQ(g_pPathBuff[1], 8);
  EXPECT_EQ(g_pPathBuff[2], 9);
}

TEST_F(GridPlanner, InstancesForbidTheirBoxOrTheCellsTheirMaskMeets) {
  QueryWorld world(false);  // sprite 0: 32 x 32, origin 16
  world.Object(0);
  world.Object(1);
  // A 10 x 10 grid of 8-pixel cells at (0, 0); the box of an instance at (40, 40) is 24 .. 55: cells 3 .. 6.
  auto marked = [](int g) {
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 10; ++y)
        if (Call("mp_grid_get_cell", {double(g), double(x), double(y)}) == -1) out.emplace_back(x, y);
    return out;
  };
  CInstance* square = world.Make(0, 40, 40);
  int g = static_cast<int>(Call("mp_grid_create", {0, 0, 10, 10, 8, 8}));
  Call("mp_grid_add_instances", {double(g), 0, 0});
  std::vector<std::pair<int, int>> box;
  for (int x = 3; x <= 6; ++x)
    for (int y = 3; y <= 6; ++y) box.emplace_back(x, y);
  EXPECT_EQ(marked(g), box);

  // Turned by 45 degrees: the box grows to about 17 .. 63; not precise forbids all of it.
  square->i_imageangle = 45;
  square->SetPosition(41, 41);
  Call("mp_grid_clear_all", {double(g)});
  Call("mp_grid_add_instances", {double(g), 0, 0});
  const size_t wholeBox = marked(g).size();
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 2, 2}), -1);
  // With the rotated-box kind the cells are tested: the corner cell (2, 2) lies outside the diamond.
  Sprite_Data(0)->m_rotatedRectangle = true;
  Call("mp_grid_clear_all", {double(g)});
  Call("mp_grid_add_instances", {double(g), 0, 0});
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 2, 2}), 0);
  EXPECT_EQ(Call("mp_grid_get_cell", {double(g), 5, 5}), -1);
  EXPECT_LT(marked(g).size(), wholeBox);
  // A mask of its own forbids the whole box again.
  square->i_maskindex = 0;
  square->SetPosition(40.5f, 40.5f);
  Call("mp_grid_clear_all", {double(g)});
  Call("mp_grid_add_instances", {double(g), 0, 0});
  EXPECT_EQ(marked(g).size(), wholeBox);
  square->i_maskindex = -1;

  // Dead and deactivated instances are skipped; an instance without a sprite forbids its (point) range.
  Call("mp_grid_clear_all", {double(g)});
  CInstance* dead = world.Make(1, 70, 70);
  dead->m_InstFlags |= INSTANCE_FLAG_MARKED;
  CInstance* asleep = world.Make(1, 20, 70);
  asleep->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CInstance* bare = world.Make(1, 12, 12);
  bare->i_spriteindex = 9;
  bare->SetPosition(12, 13);
  Call("mp_grid_add_instances", {double(g), 1, 0});
  const auto bareCells = marked(g);
  ASSERT_FALSE(bareCells.empty());
  for (auto [x, y] : bareCells) {
    EXPECT_LE(x, 2);
    EXPECT_LE(y, 2);
  }
  // Precise marking tests every cell of the box.
  Call("mp_grid_clear_all", {double(g)});
  square->i_imageangle = 0;
  square->SetPosition(40, 40);
  Call("mp_grid_add_instances", {double(g), double(square->i_id), 1});
  EXPECT_EQ(marked(g), box);
  FINALIZE_Motion_Grid();
}

TEST_F(GridPlanner, CopyingIntoADsGridChecksIndicesAndSizes) {
  using Function_Data_Structures::gridnumb;
  using Function_Data_Structures::thegrids;
  const int g = Small();
  Call("mp_grid_add_cell", {double(g), 1, 0});
  Call("mp_grid_add_cell", {double(g), 2, 1});
  const int same = DsTable_FindFree(thegrids, gridnumb);
  thegrids.m_pSlots[same] = DsNew<CDS_Grid>(3, 3);
  const int other = DsTable_FindFree(thegrids, gridnumb);
  thegrids.m_pSlots[other] = DsNew<CDS_Grid>(3, 2);
  RValue seven = MakeReal(7);
  thegrids.m_pSlots[other]->Set(0, 0, &seven);

  std::string out = CaptureErrorOutput([&] { Call("mp_grid_to_ds_grid", {double(g), double(other)}); });
  EXPECT_TRUE(IsLoggedReport(out, "Error, grid sizes do not match (mp_grid_to_ds_grid) ")) << out;
  EXPECT_EQ(thegrids.m_pSlots[other]->Cell(0, 0)->val, 7);
  for (const std::vector<double>& args : {std::vector<double>{double(g), 9}, {5, double(same)}, {-1, 0}, {0, -1}}) {
    out = CaptureErrorOutput([&] { Call("mp_grid_to_ds_grid", args); });
    EXPECT_TRUE(IsLoggedReport(out, "Invalid source or destination grid")) << args[0] << ", " << args[1];
  }
  out = CaptureErrorOutput([&] { Call("mp_grid_to_ds_grid", {double(g)}); });  // the ds_grid argument absent: 0
  EXPECT_EQ(out, "");

  out = CaptureErrorOutput([&] { Call("mp_grid_to_ds_grid", {double(g), double(same)}); });
  EXPECT_EQ(out, "");
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      const RValue* cell = thegrids.m_pSlots[same]->Cell(x, y);
      EXPECT_EQ(cell->kind, static_cast<uint32_t>(VALUE_REAL));
      EXPECT_EQ(cell->val, (x == 1 && y == 0) || (x == 2 && y == 1) ? -1.0 : 0.0) << x << ", " << y;
    }
}

}  // namespace
