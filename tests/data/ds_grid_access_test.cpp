// Validating and fast forms of ds_grid_set / ds_grid_get, and the compiled-code grid entries.
#include "data/ds_grid.h"
#include "data/ds_grid_functions.h"
#include "data/ds_test_support.h"

// Creates a 2 by 3 grid before each test; the messages below show it as grid 0. Puts 8 in cell (0,
// 0) so reads have a known value. TearDown turns debug mode off so one test's setting does not
// carry into the next.
class DsGridAccess : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    g_ = CallReal("ds_grid_create", {MakeReal(2), MakeReal(3)});
    Call("ds_grid_set", {MakeReal(g_), MakeReal(0), MakeReal(0), MakeReal(8)});
  }
  void TearDown() override {
    g_DsDebugMode = false;
    DsTest::TearDown();
  }
  // Returns the routine currently bound to a built-in name, so it can be compared with the debug
  // and release handlers.
  static BuiltinRoutine Registered(const char* name) { return Routine(name); }
  double g_ = -1;
};

TEST_F(DsGridAccess, ValidatingFormsReportOutOfBounds) {
  std::string out = Output([&] {
    Call("ds_grid_set", {MakeReal(g_), MakeReal(2), MakeReal(-1), MakeReal(1)});
  });
  // The message gives the position as [x,y] and the grid size as [width,height].
  EXPECT_EQ(out, "Grid 0, index out of bounds writing [2,-1] - size is [2,3]\n");
  const RValue* got = nullptr;
  out = Output([&] { got = &Call("ds_grid_get", {MakeReal(g_), MakeReal(0), MakeReal(3)}); });
  EXPECT_EQ(out, "Grid 0, index out of bounds reading [0,3] - size is [2,3]\n");
  EXPECT_EQ(got->kind, VALUE_UNDEFINED);
  // g_ + 1 was never created, so the lookup by handle is reported.
  EXPECT_TRUE(Reported(Output([&] { Call("ds_grid_get", {MakeReal(g_ + 1), MakeReal(0), MakeReal(0)}); })));
  EXPECT_EQ(CallReal("ds_grid_get", {MakeReal(g_), MakeReal(0), MakeReal(0)}), 8);
}

TEST_F(DsGridAccess, SetupSwitchesTheRegisteredHandlers) {
  EXPECT_EQ(Registered("ds_grid_set"), F_DsGridSet_debug);
  EXPECT_EQ(Registered("ds_grid_get"), F_DsGridGet_debug);
  // Passing false binds the release handlers. The test passes true at the end so the debug
  // handlers, which are the default, are bound again.
  Setup_SetupDataStructureFunctions(false);
  EXPECT_EQ(Registered("ds_grid_set"), F_DsGridSet_release);
  EXPECT_EQ(Registered("ds_grid_get"), F_DsGridGet_release);
  // The fast forms stay inside the grid and say nothing.
  const RValue* got = nullptr;
  std::string out = Output([&] {
    // These calls write out of range, write to a missing handle and read at x = -1. None of them
    // prints anything, and the read gives undefined.
    Call("ds_grid_set", {MakeReal(g_), MakeReal(5), MakeReal(5), MakeReal(1)});
    Call("ds_grid_set", {MakeReal(g_ + 3), MakeReal(0), MakeReal(0), MakeReal(1)});
    got = &Call("ds_grid_get", {MakeReal(g_), MakeReal(-1), MakeReal(0)});
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(got->kind, VALUE_UNDEFINED);
  // An in-range write and read still work through the fast forms.
  Call("ds_grid_set", {MakeReal(g_), MakeReal(1), MakeReal(2), MakeReal(4)});
  EXPECT_EQ(CallReal("ds_grid_get", {MakeReal(g_), MakeReal(1), MakeReal(2)}), 4);
  Setup_SetupDataStructureFunctions(true);
  EXPECT_EQ(Registered("ds_grid_set"), F_DsGridSet_debug);
  EXPECT_EQ(Registered("ds_grid_get"), F_DsGridGet_debug);
}

// The compiled entries check g_DsDebugMode each time they are called, not at registration. With it
// off, bad coordinates and bad handles pass silently.
TEST_F(DsGridAccess, CompiledEntriesValidateOnlyInDebugMode) {
  int grid = static_cast<int>(g_);
  QJRValue result;
  QJRValue five = QJRValue::Real(5);
  g_DsDebugMode = false;
  EXPECT_EQ(Output([&] {
              QJZSL_ds_grid_set(grid, 9, 9, five);
              QJZSL_ds_grid_set(grid + 7, 0, 0, five);
              QJZSL_ds_grid_get(result, grid, 9, 9);
            }),
            "");
  EXPECT_EQ(result.kind, VALUE_UNDEFINED);
  QJZSL_ds_grid_set(grid, 1, 1, five);
  QJZSL_ds_grid_get(result, grid, 1, 1);
  EXPECT_EQ(result.val, 5);

  g_DsDebugMode = true;
  std::string out = Output([&] { QJZSL_ds_grid_get(result, grid, 4, 0); });
  EXPECT_EQ(out, "Grid 0, index out of bounds reading [4,0] - size is [2,3]\n");
  EXPECT_EQ(result.val, 8);  // a copy of cell (0, 0)
  out = Output([&] { QJZSL_ds_grid_set(grid, 0, -2, five); });
  EXPECT_EQ(out, "Grid 0, index out of bounds writing [0,-2] - size is [2,3]\n");
  // The missing-handle read leaves the result undefined, unlike an out-of-range read on a grid
  // that exists.
  EXPECT_TRUE(Reported(Output([&] { QJZSL_ds_grid_get(result, grid + 1, 0, 0); })));
  EXPECT_EQ(result.kind, VALUE_UNDEFINED);
  // A 0 by 0 grid has no cell (0, 0) to copy, so even that read gives undefined.
  int empty = QJZSL_ds_grid_create(0, 0);
  Output([&] { QJZSL_ds_grid_get(result, empty, 0, 0); });
  EXPECT_EQ(result.kind, VALUE_UNDEFINED);
}
