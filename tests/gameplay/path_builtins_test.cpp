// The path built-ins of the resource family, called by name: queries and their missing-path values, edits,
// the table operations and their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "gameplay/path.h"
#include "resource/resource_functions.h"
#include "game_table.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"

namespace {

// Num forwards the doubles through CallGame with no self or other instance, so every built-in here
// runs without an instance; Text returns the string result of a one-argument call.
double Num(const char* name, std::vector<double> values) { return CallGame(name, nullptr, nullptr, values); }
std::string Text(const char* name, double index) { return CallGameText(name, index); }

class PathBuiltins : public ::testing::Test {
 protected:
  // Clearing the function table before InitResourceFunctions means each test finds the path
  // built-ins from the same freshly registered rows.
  void SetUp() override {
    FINALIZE_Code_Function();
    InitResourceFunctions();
    // Its length is 100 + 50 = 150, and the last point's speed of 50 makes the second leg slower.
    auto* three = new CPath();  // path 0: open, straight, (0, 0) (100, 0) (100, 50)
    three->SetClosed(false);
    three->AddPoint(0, 0, 100);
    three->AddPoint(100, 0, 100);
    three->AddPoint(100, 50, 50);
    three->m_pName = QJStrDup("pth_three");
    Path_Insert(0, three);
  }
  // Paths and function rows are freed, then the error state is reset so one test's logged reports
  // do not reach the next.
  void TearDown() override {
    Path_FreeAll();
    FINALIZE_Code_Function();
    INITIALIZE_Code_Error();
  }
};

// Missing paths mostly give -1, but closed gives 0. Out-of-range point indices give x 0 and speed
// 1. The time case is the full time, 100 at speed 100 plus 50 at a mean of 75 %, times the second
// argument 0.5. path_get_x at 0.5 lies 75 along the 150, on the first leg, so x is 75.
TEST_F(PathBuiltins, QueriesAndTheirMissingPathValues) {
  const struct {
    const char* name;
    std::vector<double> args;
    double expected;
  } cases[] = {
      {"path_exists", {0}, 1},
      {"path_exists", {5}, 0},
      {"path_get_length", {0}, 150},
      {"path_get_length", {5}, -1},
      {"path_get_time", {0, 0.5}, (100 + 50 / 0.75f) * 0.5f},
      {"path_get_kind", {0}, 0},
      {"path_get_kind", {5}, -1},
      {"path_get_closed", {0}, 0},
      {"path_get_closed", {5}, 0},
      {"path_get_precision", {0}, 4},
      {"path_get_precision", {-1}, -1},
      {"path_get_number", {0}, 3},
      {"path_get_number", {5}, -1},
      {"path_get_point_x", {0, 1}, 100},
      {"path_get_point_y", {0, 2}, 50},
      {"path_get_point_speed", {0, 2}, 50},
      {"path_get_point_speed", {0, 99}, 1},
      {"path_get_point_x", {0, 99}, 0},
      {"path_get_point_speed", {5, 0}, -1},
      {"path_get_point_x", {5, 0}, -1},
      {"path_get_x", {0, 0.5}, 75},
      {"path_get_x", {0, 2}, 100},  // clamped: the last internal point
      {"path_get_y", {0, 2}, 50},
      {"path_get_speed", {0, 1}, 50},
      {"path_get_y", {5, 0.5}, -1},
  };
  // EXPECT_FLOAT_EQ compares within a few float steps, so the float arithmetic of the time case
  // still matches.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Num(c.name, c.args), c.expected) << c.name << " " << c.args[0];
  EXPECT_EQ(Text("path_get_name", 0), "pth_three");
  EXPECT_EQ(Text("path_name", 0), "pth_three");
  EXPECT_EQ(Text("path_get_name", 3), "<undefined>");
}

// The setters clamp: kind 7 falls back to 0 and precision 12 to 8. The point edits add a fourth
// point, insert a fifth first, change point 1 and delete index 4, leaving 4.
TEST_F(PathBuiltins, EditsChangeThePathAndIgnoreMissingOnes) {
  Num("path_set_kind", {0, 7});
  Num("path_set_closed", {0, 1});
  Num("path_set_precision", {0, 12});
  const CPath* p = Path_Data(0);
  EXPECT_EQ(p->GetKind(), 0);
  EXPECT_TRUE(p->GetClosed());
  EXPECT_EQ(p->GetPrecision(), 8);
  Num("path_add_point", {0, 0, 50, 100});
  Num("path_insert_point", {0, 0, -10, 0, 100});
  Num("path_change_point", {0, 1, 1, 2, 3});
  Num("path_delete_point", {0, 4});
  EXPECT_EQ(p->GetCount(), 4);
  EXPECT_EQ(p->GetPoint(0).x, -10.0f);
  EXPECT_EQ(p->GetPoint(1).speed, 3.0f);
  Num("path_shift", {0, 10, 20});
  EXPECT_EQ(p->GetPoint(0).y, 20.0f);
  Num("path_reverse", {0});
  EXPECT_EQ(p->GetPoint(3).x, 0.0f);
  Num("path_rescale", {0, 2, 2});
  Num("path_rotate", {0, 180});
  Num("path_mirror", {0});
  Num("path_flip", {0});  // rotating by 180 then mirroring and flipping gives the points back
  EXPECT_NEAR(p->GetPoint(3).x, -55.0f, 1e-3f);  // x = 0 scaled by 2 about the centre x 55
  EXPECT_NEAR(p->GetPoint(3).y, -5.0f, 1e-3f);
  Num("path_clear_points", {0});
  EXPECT_EQ(p->GetCount(), 0);
  EXPECT_EQ(p->GetPathLength(), 0.0f);
  // Missing paths: nothing happens, no message, the result stays undefined.
  const std::string out = CaptureErrorOutput([] {
    // Every name gets four reals whose first, index 9, names no path.
    for (const char* name : {"path_set_kind", "path_add_point", "path_clear_points", "path_rotate", "path_shift"}) {
      std::vector<RValue> args{MakeReal(9), MakeReal(1), MakeReal(1), MakeReal(1)};
      RValue result = CallByName(name, args);
      EXPECT_EQ(result.kind, VALUE_UNDEFINED) << name;
    }
  });
  EXPECT_EQ(out, "");
}

TEST_F(PathBuiltins, TableBuiltinsAndTheirMessages) {
  // A new path takes the next index and a generated name; the duplicate of path 0 lands at 2 with
  // its three points.
  EXPECT_EQ(Num("path_add", {}), 1);
  EXPECT_EQ(Text("path_get_name", 1), "__newpath1");
  EXPECT_EQ(Num("path_duplicate", {0}), 2);
  EXPECT_EQ(Num("path_get_number", {2}), 3);
  double duplicated = 0;
  std::string out = CaptureErrorOutput([&] { duplicated = Num("path_duplicate", {7}); });
  EXPECT_EQ(duplicated, -1);  // never 0, which names a valid path
  EXPECT_TRUE(IsLoggedReport(out, "Trying to duplicate non-existing path.")) << out;

  // Assigning a path to itself yields NaN and logs two reports. Searching for the second after the
  // first checks their order.
  out = CaptureErrorOutput([] { EXPECT_TRUE(std::isnan(Num("path_assign", {0, 0}))); });
  const size_t first = out.find("ERROR: Can not assign a path to itself!");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("Error assigning a path.", first), std::string::npos) << out;
  // Assigning path 0 into path 1 is silent and copies its three points.
  out = CaptureErrorOutput([] { Num("path_assign", {1, 0}); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(Num("path_get_number", {1}), 3);

  out = CaptureErrorOutput([] { Num("path_append", {8, 0}); });
  EXPECT_TRUE(IsLoggedReport(out, "Appending to non-existing path.")) << out;
  out = CaptureErrorOutput([] { Num("path_append", {0, 8}); });
  EXPECT_TRUE(IsLoggedReport(out, "Appending a non-existing path.")) << out;
  // Path 2, the three-point duplicate, appended to path 0's three points gives 6.
  Num("path_append", {0, 2});
  EXPECT_EQ(Num("path_get_number", {0}), 6);

  EXPECT_EQ(Num("path_delete", {1}), 1);
  double deleted = 1;
  // A second delete of the same index finds nothing, returns 0 and logs a report.
  out = CaptureErrorOutput([&] { deleted = Num("path_delete", {1}); });
  EXPECT_EQ(deleted, 0);
  EXPECT_TRUE(IsLoggedReport(out, "Trying to delete non-existing path.")) << out;
  EXPECT_EQ(Num("path_add", {}), 3);  // the deleted slot is not reused
}

TEST_F(PathBuiltins, RowsCarryTheirArgumentCounts) {
  const struct {
    const char* name;
    int argc;
  } rows[] = {{"path_name", 1},         {"path_get_time", 2},      {"path_add", 0},
              {"path_insert_point", 5}, {"path_change_point", 5},  {"path_rescale", 3},
              {"path_shift", 3},        {"path_get_point_speed", 2}, {"path_delete", 1}};
  for (const auto& row : rows) {
    int index = -1;
    // Code_Function_Find fills index with the row's position, and the argument count is read from
    // that row.
    ASSERT_TRUE(Code_Function_Find(row.name, &index)) << row.name;
    EXPECT_EQ(Function_GetArguments(index), row.argc) << row.name;
  }
  // path_name is an alias: both names register the same routine.
  EXPECT_EQ(RegisteredRoutine("path_name"), RegisteredRoutine("path_get_name"));
}

}  // namespace
