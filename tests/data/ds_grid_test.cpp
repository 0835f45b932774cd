#include "data/ds_grid.h"

#include <cmath>

#include "code/random.h"
#include "data/ds_grid_functions.h"
#include "data/ds_test_support.h"

class DsGrid : public DsTest {
 protected:
  double Create(int w, int h) { return CallReal("ds_grid_create", {MakeReal(w), MakeReal(h)}); }
  void Set(double g, int x, int y, RValue v) {
    Call("ds_grid_set", {MakeReal(g), MakeReal(x), MakeReal(y), v});
  }
  const RValue& Get(double g, int x, int y) {
    return Call("ds_grid_get", {MakeReal(g), MakeReal(x), MakeReal(y)});
  }
  // The grid as rows of reals (y outer), for compact expectations.
  std::vector<std::vector<double>> Rows(double g) {
    CDS_Grid* grid = DsTable_Get(Function_Data_Structures::thegrids, Function_Data_Structures::gridnumb,
                                 static_cast<int>(g));
    std::vector<std::vector<double>> rows(grid->GetHeight());
    for (int y = 0; y < grid->GetHeight(); ++y)
      for (int x = 0; x < grid->GetWidth(); ++x) rows[y].push_back(grid->Cell(x, y)->val);
    return rows;
  }
  double Row(double g, std::initializer_list<double> values) {
    int x = 0;
    for (double v : values) Set(g, x++, 0, MakeReal(v));
    return g;
  }
  using Grid = std::vector<std::vector<double>>;
};

TEST_F(DsGrid, RegionsAreCutAndOrderedCorners) {
  double g = Create(5, 5);
  Call("ds_grid_set_region", {MakeReal(g), MakeReal(3), MakeReal(3), MakeReal(1), MakeReal(1), MakeReal(7)});
  Call("ds_grid_add_region",
       {MakeReal(g), MakeReal(-5), MakeReal(-5), MakeReal(0), MakeReal(0), MakeReal(2)});
  Call("ds_grid_multiply_region",
       {MakeReal(g), MakeReal(3), MakeReal(3), MakeReal(9), MakeReal(9), MakeReal(3)});
  EXPECT_EQ(Rows(g),
            (Grid{{2, 0, 0, 0, 0}, {0, 7, 7, 7, 0}, {0, 7, 7, 7, 0}, {0, 7, 7, 21, 0}, {0, 0, 0, 0, 0}}));
}

TEST_F(DsGrid, DiskCoversCellsWithinTheRadius) {
  double g = Create(5, 5);
  Call("ds_grid_set_disk", {MakeReal(g), MakeReal(2), MakeReal(2), MakeReal(1), MakeReal(1)});
  EXPECT_EQ(Rows(g),
            (Grid{{0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}));
  // Far outside, huge or not-a-number disks touch nothing.
  for (double r : {1e300, -1.0}) {
    Call("ds_grid_add_disk", {MakeReal(g), MakeReal(1e308), MakeReal(-1e308), MakeReal(r), MakeReal(5)});
  }
  Call("ds_grid_add_disk", {MakeReal(g), MakeReal(std::nan("")), MakeReal(0), MakeReal(3), MakeReal(5)});
  EXPECT_EQ(CallReal("ds_grid_get_sum", {MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(4), MakeReal(4)}),
            5);
  EXPECT_EQ(CallReal("ds_grid_get_disk_sum", {MakeReal(g), MakeReal(2), MakeReal(2), MakeReal(1)}), 5);
  EXPECT_EQ(CallReal("ds_grid_get_disk_mean", {MakeReal(g), MakeReal(2), MakeReal(2), MakeReal(1)}), 1);
}

TEST_F(DsGrid, GridRegionShiftsWithoutSmearing) {
  double g = Row(Create(4, 1), {1, 2, 3, 4});
  Call("ds_grid_set_grid_region", {MakeReal(g), MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(2),
                                   MakeReal(0), MakeReal(1), MakeReal(0)});
  EXPECT_EQ(Rows(g), (Grid{{1, 1, 2, 3}}));
  Call("ds_grid_set_grid_region", {MakeReal(g), MakeReal(g), MakeReal(1), MakeReal(0), MakeReal(3),
                                   MakeReal(0), MakeReal(0), MakeReal(0)});
  EXPECT_EQ(Rows(g), (Grid{{1, 2, 3, 3}}));

  // A 3 x 3 region copied to (-1, -1): source (1, 1)..(2, 2) lands on (0, 0)..(1, 1).
  double src = Create(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) Set(src, x, y, MakeReal(10 * x + y));
  double dst = Create(3, 3);
  Call("ds_grid_set_grid_region", {MakeReal(dst), MakeReal(src), MakeReal(0), MakeReal(0), MakeReal(2),
                                   MakeReal(2), MakeReal(-1), MakeReal(-1)});
  EXPECT_EQ(Rows(dst), (Grid{{11, 21, 0}, {12, 22, 0}, {0, 0, 0}}));
  Call("ds_grid_add_grid_region", {MakeReal(dst), MakeReal(src), MakeReal(0), MakeReal(0), MakeReal(0),
                                   MakeReal(0), MakeReal(2), MakeReal(2)});
  Call("ds_grid_multiply_grid_region", {MakeReal(dst), MakeReal(src), MakeReal(1), MakeReal(0), MakeReal(1),
                                        MakeReal(0), MakeReal(0), MakeReal(0)});
  EXPECT_EQ(Rows(dst), (Grid{{110, 21, 0}, {12, 22, 0}, {0, 0, 0}}));
}

TEST_F(DsGrid, SearchesVisitColumnByColumn) {
  double g = Create(3, 3);
  Set(g, 2, 0, MakeReal(5));
  Set(g, 1, 2, MakeReal(5));
  Set(g, 1, 1, MakeReal(5));
  auto region = [&](const char* name, RValue v) {
    return CallReal(name, {MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(2), MakeReal(2), v});
  };
  EXPECT_EQ(region("ds_grid_value_x", MakeReal(5)), 1);
  EXPECT_EQ(region("ds_grid_value_y", MakeReal(5)), 1);
  EXPECT_EQ(region("ds_grid_value_exists", MakeReal(5)), 1);
  EXPECT_EQ(region("ds_grid_value_exists", MakeReal(6)), 0);
  EXPECT_EQ(region("ds_grid_value_x", MakeReal(6)), -1);
  EXPECT_EQ(region("ds_grid_value_y", MakeReal(6)), -1);
  auto disk = [&](const char* name, double r) {
    return CallReal(name, {MakeReal(g), MakeReal(2), MakeReal(0), MakeReal(r), MakeReal(5)});
  };
  EXPECT_EQ(disk("ds_grid_value_disk_x", 1.5), 1);
  EXPECT_EQ(disk("ds_grid_value_disk_y", 1.5), 1);
  EXPECT_EQ(disk("ds_grid_value_disk_exists", 0.5), 1);
  EXPECT_EQ(disk("ds_grid_value_disk_x", 0.5), 2);
}

TEST_F(DsGrid, StatisticsOverRegions) {
  double g = Row(Create(3, 1), {5, 7, 7});
  auto stat = [&](const char* name, int x1, int x2) -> const RValue& {
    return Call(name, {MakeReal(g), MakeReal(x1), MakeReal(0), MakeReal(x2), MakeReal(0)});
  };
  // The first 7: the cell at (1, 0) is the one copied.
  Set(g, 1, 0, Int32(7));
  EXPECT_EQ(stat("ds_grid_get_max", 0, 2).kind, VALUE_INT32);
  EXPECT_EQ(stat("ds_grid_get_min", 0, 2).val, 5);
  EXPECT_EQ(stat("ds_grid_get_max", 5, 9).kind, VALUE_UNDEFINED);
  EXPECT_EQ(stat("ds_grid_get_sum", 0, 2).val, 19);
  EXPECT_EQ(stat("ds_grid_get_mean", 5, 9).val, 0);
  EXPECT_EQ(Call("ds_grid_get_disk_max", {MakeReal(g), MakeReal(9), MakeReal(9), MakeReal(1)}).kind,
            VALUE_UNDEFINED);

  double m = Row(Create(3, 1), {1, 2, 0});
  Set(m, 2, 0, Str("3"));
  EXPECT_EQ(CallReal("ds_grid_get_mean", {MakeReal(m), MakeReal(0), MakeReal(0), MakeReal(2), MakeReal(0)}),
            1.5);
  EXPECT_EQ(CallReal("ds_grid_get_sum", {MakeReal(m), MakeReal(0), MakeReal(0), MakeReal(2), MakeReal(0)}),
            6);
  EXPECT_EQ(CallReal("ds_grid_get_disk_sum", {MakeReal(m), MakeReal(1), MakeReal(0), MakeReal(1)}), 3);
}

TEST_F(DsGrid, SumConvertsEveryCell) {
  double g = Create(2, 1);
  Set(g, 1, 0, Str("abc"));
  EXPECT_EXIT(Call("ds_grid_get_sum", {MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(1), MakeReal(0)}),
              ::testing::ExitedWithCode(1), "unable to convert string \"abc\" to number");
  // Only plain reals count for the mean.
  EXPECT_EQ(CallReal("ds_grid_get_mean", {MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(1), MakeReal(0)}), 0);
}

TEST_F(DsGrid, MixedKindWarningsOnlyInDebugMode) {
  double g = Row(Create(2, 1), {1, 0});
  Set(g, 1, 0, Str("a"));
  auto run = [&] {
    Call("ds_grid_get_max", {MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(1), MakeReal(0)});
    Call("ds_grid_get_min", {MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(1), MakeReal(0)});
    Call("ds_grid_get_disk_max", {MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(2)});
    Call("ds_grid_get_disk_min", {MakeReal(g), MakeReal(0), MakeReal(0), MakeReal(2)});
  };
  Setup_SetupDataStructureFunctions(false);
  EXPECT_EQ(Output(run), "");
  Setup_SetupDataStructureFunctions(true);
  const char* tail = " called on grid with mix of strings and numerical values\n";
  EXPECT_EQ(Output(run), std::string("Warning:: ds_grid_get_max") + tail + "Warning:: ds_grid_get_min" +
                             tail + "Warning:: ds_grid_get_max" + tail + "Warning:: ds_grid_get_disk_min" +
                             tail);
  Setup_SetupDataStructureFunctions(false);
}

TEST_F(DsGrid, ResizeCopyAndSizes) {
  double g = Create(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) Set(g, x, y, MakeReal(1 + x + 2 * y));
  Call("ds_grid_resize", {MakeReal(g), MakeReal(3), MakeReal(1)});
  EXPECT_EQ(Rows(g), (Grid{{1, 2, 0}}));
  Call("ds_grid_copy", {MakeReal(g), MakeReal(g)});
  EXPECT_EQ(Rows(g), (Grid{{1, 2, 0}}));
  double h = Create(1, 1);
  Call("ds_grid_copy", {MakeReal(h), MakeReal(g)});
  Set(g, 0, 0, MakeReal(9));
  EXPECT_EQ(Rows(h), (Grid{{1, 2, 0}}));
  Call("ds_grid_clear", {MakeReal(h), MakeReal(4)});
  EXPECT_EQ(Rows(h), (Grid{{4, 4, 4}}));
  // Negative sizes give a grid without cells.
  double n = Create(-3, 2);
  EXPECT_EQ(CallReal("ds_grid_width", {MakeReal(n)}), 0);
  EXPECT_EQ(CallReal("ds_grid_height", {MakeReal(n)}), 2);
  Call("ds_grid_resize", {MakeReal(g), MakeReal(-1), MakeReal(-1)});
  EXPECT_EQ(CallReal("ds_grid_width", {MakeReal(g)}), 0);
  EXPECT_EQ(CallReal("ds_grid_height", {MakeReal(g)}), 0);
  // Cell counts beyond 32 bits make no grid.
  EXPECT_EQ(Create(1 << 20, 1 << 20), -1);
  EXPECT_TRUE(Reported(Output([&] { EXPECT_EQ(CallReal("ds_grid_width", {MakeReal(99)}), 0); })));
}

TEST_F(DsGrid, CellOperations) {
  double g = Create(2, 1);
  Set(g, 0, 0, Str("a"));
  Call("ds_grid_add", {MakeReal(g), MakeReal(0), MakeReal(0), Str("b")});
  Call("ds_grid_add", {MakeReal(g), MakeReal(1), MakeReal(0), MakeReal(3)});
  Call("ds_grid_multiply", {MakeReal(g), MakeReal(1), MakeReal(0), MakeReal(4)});
  EXPECT_EQ(DsTextOf(Get(g, 0, 0)), "ab");
  EXPECT_EQ(Get(g, 1, 0).val, 12);
  EXPECT_EQ(CallReal("ds_grid_set_pre", {MakeReal(g), MakeReal(1), MakeReal(0), MakeReal(5)}), 5);
  EXPECT_EQ(CallReal("ds_grid_set_post", {MakeReal(g), MakeReal(1), MakeReal(0), MakeReal(6)}), 5);
  EXPECT_EQ(Get(g, 1, 0).val, 6);
  const char* line = "Grid 0, index out of bounds writing [2,0] - size is [2,1]\n";
  for (const char* name : {"ds_grid_set_pre", "ds_grid_set_post", "ds_grid_add", "ds_grid_multiply"}) {
    const RValue* r = nullptr;
    EXPECT_EQ(Output([&] {
                r = &Call(name, {MakeReal(g), MakeReal(2), MakeReal(0), MakeReal(1)});
              }),
              line)
        << name;
    EXPECT_EQ(r->kind, VALUE_UNDEFINED) << name;
  }
}

TEST_F(DsGrid, SortOrdersRowsByAColumn) {
  double g = Create(2, 4);
  double keys[] = {3, 1, 2, 1};
  for (int y = 0; y < 4; ++y) {
    Set(g, 0, y, MakeReal(keys[y]));
    Set(g, 1, y, MakeReal(y));
  }
  Call("ds_grid_sort", {MakeReal(g), MakeReal(2), MakeReal(1)});
  EXPECT_EQ(Rows(g), (Grid{{3, 0}, {1, 1}, {2, 2}, {1, 3}}));
  Call("ds_grid_sort", {MakeReal(g), MakeReal(0), MakeReal(0)});
  EXPECT_EQ(Rows(g)[0], (std::vector<double>{3, 0}));
  EXPECT_EQ(Rows(g)[1], (std::vector<double>{2, 2}));
  Call("ds_grid_sort", {MakeReal(g), MakeReal(0), MakeReal(1)});
  EXPECT_EQ(Rows(g)[0][0], 1);
  EXPECT_EQ(Rows(g)[1][0], 1);
  EXPECT_EQ(Rows(g)[3], (std::vector<double>{3, 0}));
}

TEST_F(DsGrid, SortStaysInBoundsWithAnInconsistentComparison) {
  // Strings that are not numbers against numbers compare "not equal" both ways: no strict weak order.
  double g = Create(1, 200);
  for (int y = 0; y < 200; ++y) {
    if (y % 3 == 0) {
      Set(g, 0, y, Str("x"));
    } else {
      Set(g, 0, y, MakeReal(y % 7 * 1e-9));
    }
  }
  Call("ds_grid_sort", {MakeReal(g), MakeReal(0), MakeReal(1)});
  int texts = 0;
  for (int y = 0; y < 200; ++y) texts += Get(g, 0, y).kind == VALUE_STRING;
  EXPECT_EQ(texts, 67);
}

TEST_F(DsGrid, ShuffleDrawsFourCoordinatesPerStep) {
  double g = Create(3, 2);
  for (int i = 0; i < 6; ++i) Set(g, i % 3, i / 3, MakeReal(i));
  InitRandom(42);
  Call("ds_grid_shuffle", {MakeReal(g)});
  // The same swaps replayed from the same seed.
  std::vector<double> expected = {0, 1, 2, 3, 4, 5};
  InitRandom(42);
  for (int s = 0; s < 3 * 2 * 8; ++s) {
    int x1 = QJRandom(3), x2 = QJRandom(3), y1 = QJRandom(2), y2 = QJRandom(2);
    std::swap(expected[x1 + 3 * y1], expected[x2 + 3 * y2]);
  }
  std::vector<double> got;
  for (const auto& row : Rows(g)) got.insert(got.end(), row.begin(), row.end());
  EXPECT_EQ(got, expected);
  double empty = Create(0, 3);
  Call("ds_grid_shuffle", {MakeReal(empty)});
}

TEST_F(DsGrid, TextRunsColumnByColumn) {
  double g = Create(2, 2);
  for (int i = 0; i < 4; ++i) Set(g, i % 2, i / 2, MakeReal(i));
  std::string text = DsTextOf(Call("ds_grid_write", {MakeReal(g)}));
  // 602, width 2, height 2, then (0,0) (0,1) (1,0) (1,1): 0, 2, 1, 3.
  EXPECT_EQ(text.substr(0, 24), "5A0200000200000002000000");
  EXPECT_EQ(text.substr(24 + 24 + 8, 16), "0000000000000040");
  double h = Create(1, 1);
  Call("ds_grid_read", {MakeReal(h), Str(text.c_str())});
  EXPECT_EQ(Rows(h), (Grid{{0, 1}, {2, 3}}));
  Call("ds_grid_read", {MakeReal(h), Str("9201000000000000")});
  EXPECT_EQ(Rows(h), (Grid{{0, 1}, {2, 3}}));
}

TEST_F(DsGrid, DestroyAndFreeAll) {
  double g = Create(2, 2);
  Set(g, 0, 0, Str("kept"));
  Call("ds_grid_destroy", {MakeReal(g)});
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(g), MakeReal(5)}), 0);
  EXPECT_TRUE(Reported(Output([&] { Call("ds_grid_destroy", {MakeReal(g)}); })));
  Set(Create(1, 1), 0, 0, Str("freed at shutdown"));
  FreeAllDataStructures();
  EXPECT_EQ(CountDsGridEntries(), 0);
}
