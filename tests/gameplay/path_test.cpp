// CPath: the polyline from the control points (straight and smooth), length and time, sampling, the
// transformations and the append-only table.
#include "gameplay/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "code/error.h"
#include "datafile/paths.h"
#include "gameplay/path_functions.h"
#include "runner/load_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/memory_refusal.h"
#include "support/twin_deletion.h"

namespace {

struct P {
  float x, y, speed;
};

CPath* Make(std::vector<P> points, int kind, bool closed, int precision = 4) {
  auto* path = new CPath();
  path->SetKind(kind);
  path->SetClosed(closed);
  path->SetPrecision(precision);
  for (const P& p : points) path->AddPoint(p.x, p.y, p.speed);
  return path;
}

std::vector<P> Internal(const CPath& path) {
  std::vector<P> out;
  for (int i = 0; i < path.GetInternalCount(); ++i) {
    const CPathInternalPoint& q = path.GetInternalPoints()[i];
    out.push_back({q.x, q.y, q.speed});
  }
  return out;
}

void ExpectPosition(const CPath& path, float t, float x, float y, float speed) {
  float px, py, ps;
  path.GetPosition(t, &px, &py, &ps);
  EXPECT_FLOAT_EQ(px, x) << "t " << t;
  EXPECT_FLOAT_EQ(py, y) << "t " << t;
  EXPECT_FLOAT_EQ(ps, speed) << "t " << t;
}

class PathTable : public ::testing::Test {
 protected:
  void TearDown() override {
    Path_FreeAll();
    INITIALIZE_Code_Error();
  }
};

TEST(Path, NewAndClearedPathsAreEmptyEverywhere) {
  CPath fresh;
  EXPECT_EQ(fresh.GetKind(), 0);
  EXPECT_TRUE(fresh.GetClosed());
  EXPECT_EQ(fresh.GetPrecision(), 4);
  CPath* cleared = Make({{1, 2, 50}, {30, 40, 50}}, 1, false, 3);
  cleared->Clear();
  for (const CPath* path : {static_cast<const CPath*>(&fresh), static_cast<const CPath*>(cleared)}) {
    EXPECT_EQ(path->GetPathLength(), 0.0f);
    EXPECT_EQ(path->GetPathTime(), 0.0f);
    EXPECT_EQ(path->GetCount(), 0);
    for (float t : {0.0f, 0.5f, 1.0f}) ExpectPosition(*path, t, 0, 0, 100);
  }
  EXPECT_EQ(cleared->GetKind(), 1);  // kind, closed and precision stay
  EXPECT_FALSE(cleared->GetClosed());
  EXPECT_EQ(cleared->GetPrecision(), 3);
  delete cleared;
}

TEST(Path, OnePointIsEverywhereExceptSmoothClosedAtPrecisionZero) {
  for (int kind : {0, 1})
    for (bool closed : {false, true}) {
      CPath* path = Make({{7, 9, 30}}, kind, closed);
      for (float t : {0.0f, 0.4f, 1.0f}) ExpectPosition(*path, t, 7, 9, 30);
      delete path;
    }
  CPath* none = Make({{7, 9, 30}, {20, 9, 30}, {20, 30, 30}}, 1, true, 0);
  EXPECT_EQ(none->GetInternalCount(), 0);
  EXPECT_EQ(none->GetPathLength(), 0.0f);
  ExpectPosition(*none, 0.5f, 0, 0, 100);
  delete none;
}

TEST(Path, StraightPathsCopyTheControlPointsAndClosedOnesReturn) {
  CPath* open = Make({{0, 0, 100}, {30, 0, 100}, {30, 40, 50}}, 0, false);
  EXPECT_FLOAT_EQ(open->GetPathLength(), 70.0f);
  // 30 at full speed, then 40 at a mean of 75 %.
  EXPECT_FLOAT_EQ(open->GetPathTime(), 30.0f + 40.0f / 0.75f);
  ExpectPosition(*open, 0.5f, 30, 5, 100 - 50 * 5 / 40.0f);
  ExpectPosition(*open, 1.0f, 30, 40, 50);
  ExpectPosition(*open, std::nanf(""), 0, 0, 100);
  ExpectPosition(*open, 7.0f, 30, 40, 50);
  open->SetClosed(true);
  EXPECT_EQ(open->GetInternalCount(), 4);
  EXPECT_FLOAT_EQ(open->GetPathLength(), 120.0f);
  ExpectPosition(*open, 1.0f, 0, 0, 100);
  delete open;
}

TEST(Path, SmoothOpenPathOfPrecisionOneHasThePieceMidpointOnly) {
  CPath* path = Make({{0, 0, 100}, {100, 0, 100}, {100, 100, 100}}, 1, false, 1);
  const std::vector<P> points = Internal(*path);
  ASSERT_EQ(points.size(), 3u);
  const P expected[] = {{0, 0, 100}, {87.5f, 12.5f, 100}, {100, 100, 100}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(points[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(points[i].y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(points[i].speed, expected[i].speed) << i;
  }
  delete path;
}

TEST(Path, SmoothingRefinesOnlyLegsLongerThanFourUnits) {
  // Legs of exactly 4 (squared 16) are not refined: one midpoint per piece whatever the precision.
  CPath* small = Make({{0, 0, 100}, {8, 0, 100}, {8, 8, 100}}, 1, false, 8);
  EXPECT_EQ(small->GetInternalCount(), 3);
  delete small;
  // Long legs at precision 3 give 2^3 - 1 points per piece.
  CPath* big = Make({{0, 0, 100}, {800, 0, 100}, {800, 800, 100}}, 1, false, 3);
  EXPECT_EQ(big->GetInternalCount(), 2 + 7);
  // A closed smooth path of three points: three pieces, then a copy of its first internal point.
  big->SetClosed(true);
  EXPECT_EQ(big->GetInternalCount(), 3 * 7 + 1);
  const CPathInternalPoint* q = big->GetInternalPoints();
  EXPECT_EQ(q[0].x, q[21].x);
  EXPECT_EQ(q[0].y, q[21].y);
  delete big;
}

TEST(Path, ZeroSpeedsGiveAnInfiniteTime) {
  CPath* path = Make({{0, 0, 0}, {10, 0, 0}}, 0, false);
  EXPECT_TRUE(std::isinf(path->GetPathTime()));
  delete path;
}

TEST(Path, PointEditsKeepTheirRangesAndGetPointOutsideIsTheWayPoint) {
  CPath* path = Make({{0, 0, 100}, {10, 0, 100}}, 0, false);
  for (int i : {-1, 2}) {
    EXPECT_EQ(path->GetPoint(i).x, 0.0f);
    EXPECT_EQ(path->GetPoint(i).y, 0.0f);
    EXPECT_EQ(path->GetPoint(i).speed, 1.0f);
  }
  path->InsertPoint(3, 1, 1, 1);  // out of range: ignored
  path->InsertPoint(-1, 1, 1, 1);
  path->ChangePoint(2, 1, 1, 1);
  path->DeletePoint(2);
  EXPECT_EQ(path->GetCount(), 2);
  path->InsertPoint(2, 10, 10, 50);  // at the end
  path->InsertPoint(0, -10, 0, 100);
  EXPECT_EQ(path->GetCount(), 4);
  EXPECT_EQ(path->GetPoint(0).x, -10.0f);
  EXPECT_EQ(path->GetPoint(3).speed, 50.0f);
  path->ChangePoint(1, 0, 5, 100);
  path->DeletePoint(0);
  EXPECT_EQ(path->GetPoint(0).y, 5.0f);
  EXPECT_FLOAT_EQ(path->GetPathLength(), std::sqrt(125.0f) + 10.0f);  // recomputed after each edit
  // Twenty points: storage grows past its first blocks.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(path->AddPoint(static_cast<float>(i), 0, 100), 3 + i);
  EXPECT_EQ(path->GetPoint(22).x, 19.0f);
  delete path;
}

TEST(Path, KindAndPrecisionSettersClampWhileLoadedValuesStay) {
  CPath path;
  path.SetKind(5);
  EXPECT_EQ(path.GetKind(), 0);
  path.SetPrecision(20);
  EXPECT_EQ(path.GetPrecision(), 8);
  path.SetPrecision(-3);
  EXPECT_EQ(path.GetPrecision(), 0);
  // A record: name offset, kind 5, closed 0, precision 20, 3 points.
  struct Record {
    uint32_t name;
    int32_t kind, closed, precision;
    uint32_t count;
    float points[9];
  } record = {0, 5, 0, 20, 3, {0, 0, 100, 100, 0, 100, 100, 100, 100}};
  path.LoadFromChunk(reinterpret_cast<const uint8_t*>(&record), 0);
  EXPECT_EQ(path.GetKind(), 5);
  EXPECT_EQ(path.GetPrecision(), 20);
  EXPECT_FALSE(path.GetClosed());
  EXPECT_EQ(path.GetInternalCount(), 3);  // straight
  EXPECT_FLOAT_EQ(path.GetPathLength(), 200.0f);
  // Kind 1 with precision 20 subdivides to depth 20, bounded by the 4-unit legs; a negative precision from
  // the file refines the same way and still ends.
  record.kind = 1;
  path.LoadFromChunk(reinterpret_cast<const uint8_t*>(&record), 0);
  const int deep = path.GetInternalCount();
  EXPECT_GT(deep, 3 + 16);
  record.precision = -1;
  path.LoadFromChunk(reinterpret_cast<const uint8_t*>(&record), 0);
  EXPECT_EQ(path.GetInternalCount(), deep);
}

TEST(Path, FarApartPointsWithANegativePrecisionStopRefiningAtTheBound) {
  struct Record {
    uint32_t name;
    int32_t kind, closed, precision;
    uint32_t count;
    float points[9];
  } record = {0, 1, 0, -1, 3, {0, 0, 100, 1e30f, 0, 100, 1e30f, 1e30f, 100}};
  CPath path;
  path.LoadFromChunk(reinterpret_cast<const uint8_t*>(&record), 0);
  EXPECT_GT(path.GetInternalCount(), 1000);
  EXPECT_LE(path.GetInternalCount(), (1 << 20) + 256);
}

// A path built point by point computes only the end of its polyline again: it must come out the same, to
// the bit, as the path of the same points computed at once, after every point and whatever the settings.
TEST(Path, PathsBuiltPointByPointAreThePathsOfTheirPointsAtOnce) {
  struct Case {
    int kind;
    bool closed;
    int precision;
  } const cases[] = {{0, false, 4}, {0, true, 4}, {1, false, 0}, {1, false, 1}, {1, false, 4},
                     {1, true, 1},  {1, true, 4}, {1, true, 8}};
  // Points with legs long and short (some below the smoothing's four units) and speeds that vary.
  std::vector<CPathPoint> points;
  uint32_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int i = 0; i < 48; ++i) points.push_back({next(400) / (i % 5 == 0 ? 100.0f : 1.0f), next(300), 20 + next(180)});
  for (const Case& c : cases) {
    CPath built;
    built.SetKind(c.kind);
    built.SetClosed(c.closed);
    built.SetPrecision(c.precision);
    bool closed = c.closed;
    for (size_t n = 1; n <= points.size(); ++n) {
      built.AddPoint(points[n - 1].x, points[n - 1].y, points[n - 1].speed);
      if (n == points.size() / 2) {  // a change of shape half way: appending goes on from the new polyline
        closed = !closed;
        built.SetClosed(closed);
      }
      CPath once;
      once.SetKind(c.kind);
      once.SetClosed(closed);
      once.SetPrecision(c.precision);
      once.AppendPoints(points.data(), static_cast<int>(n));
      const std::string where = "kind " + std::to_string(c.kind) + (c.closed ? " closed" : " open") +
                                " precision " + std::to_string(c.precision) + ", " + std::to_string(n) + " points";
      ASSERT_EQ(built.GetInternalCount(), once.GetInternalCount()) << where;
      for (int i = 0; i < once.GetInternalCount(); ++i) {
        const CPathInternalPoint& a = built.GetInternalPoints()[i];
        const CPathInternalPoint& b = once.GetInternalPoints()[i];
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.speed == b.speed && a.distance == b.distance)
            << where << ", internal point " << i;
      }
      ASSERT_EQ(built.GetPathLength(), once.GetPathLength()) << where;
      ASSERT_EQ(built.GetPathTime(), once.GetPathTime()) << where;
    }
  }
}

TEST(Path, TransformationsWorkAboutTheCentre) {
  CPath* path = Make({{0, 0, 100}, {10, 0, 40}}, 0, false);
  float cx, cy;
  path->Center(&cx, &cy);
  EXPECT_EQ(cx, 5.0f);
  EXPECT_EQ(cy, 0.0f);
  path->Rotate(90);
  EXPECT_NEAR(path->GetPoint(0).x, 5.0f, 1e-5f);
  EXPECT_NEAR(path->GetPoint(0).y, 5.0f, 1e-5f);
  EXPECT_NEAR(path->GetPoint(1).x, 5.0f, 1e-5f);
  EXPECT_NEAR(path->GetPoint(1).y, -5.0f, 1e-5f);
  EXPECT_EQ(path->GetPoint(1).speed, 40.0f);
  delete path;

  path = Make({{0, 0, 100}, {10, 20, 40}, {4, 2, 60}}, 0, false);  // centre (5, 10)
  path->Mirror();
  EXPECT_EQ(path->GetPoint(0).x, 10.0f);
  EXPECT_EQ(path->GetPoint(2).x, 6.0f);
  path->Flip();
  EXPECT_EQ(path->GetPoint(0).y, 20.0f);
  EXPECT_EQ(path->GetPoint(2).y, 18.0f);
  path->Scale(2, 0.5f);  // centre still (5, 10)
  EXPECT_EQ(path->GetPoint(0).x, 15.0f);
  EXPECT_EQ(path->GetPoint(0).y, 15.0f);
  path->Shift(1, -1);
  EXPECT_EQ(path->GetPoint(1).x, -4.0f);  // (0, 0) scaled about (5, 10) is (-5, 5)
  EXPECT_EQ(path->GetPoint(1).y, 4.0f);
  path->Reverse();
  EXPECT_EQ(path->GetPoint(0).speed, 60.0f);
  EXPECT_EQ(path->GetPoint(2).speed, 100.0f);
  ExpectPosition(*path, 0.0f, path->GetPoint(0).x, path->GetPoint(0).y, 60);
  delete path;

  CPath empty;
  empty.Center(&cx, &cy);
  EXPECT_EQ(cx, 0.0f);
  EXPECT_EQ(cy, 0.0f);
}

TEST(Path, AppendAndAssignCopyControlPoints) {
  CPath* a = Make({{0, 0, 100}, {10, 0, 100}}, 0, false);
  CPath* b = Make({{5, 5, 50}}, 1, true, 2);
  a->Append(b);
  EXPECT_EQ(a->GetCount(), 3);
  EXPECT_EQ(a->GetPoint(2).speed, 50.0f);
  a->Append(a);  // doubles
  EXPECT_EQ(a->GetCount(), 6);
  EXPECT_EQ(a->GetPoint(5).x, 5.0f);
  CPath empty;
  a->Append(&empty);
  a->Append(nullptr);
  EXPECT_EQ(a->GetCount(), 6);
  a->Assign(b);
  EXPECT_EQ(a->GetCount(), 1);
  EXPECT_EQ(a->GetKind(), 1);
  EXPECT_TRUE(a->GetClosed());
  EXPECT_EQ(a->GetPrecision(), 2);
  delete a;
  delete b;
}

std::vector<P> ControlPoints(const CPath& path) {
  std::vector<P> out;
  for (int i = 0; i < path.GetCount(); ++i)
    out.push_back({path.GetPoint(i).x, path.GetPoint(i).y, path.GetPoint(i).speed});
  return out;
}

bool operator==(const P& a, const P& b) { return a.x == b.x && a.y == b.y && a.speed == b.speed; }

// Each growth of the control points runs while the memory manager grants no new block: the first growth it
// refuses is reported, leaves the points as they were and adds nothing; once memory is there again the same
// growth goes on from the kept points.
TEST(Path, ARefusedGrowthKeepsThePointsAndTheNextOneWorks) {
  struct Row {
    const char* name;
    std::function<void(CPath&)> grow;
  };
  const std::vector<Row> rows = {
      {"add a point", [](CPath& p) { p.AddPoint(static_cast<float>(p.GetCount()), 1, 100); }},
      {"insert a point first", [](CPath& p) { p.InsertPoint(0, static_cast<float>(-p.GetCount()), 2, 100); }},
      {"append points",
       [](CPath& p) {
         const CPathPoint more[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
         p.AppendPoints(more, 3);
       }},
      {"append itself", [](CPath& p) { p.Append(&p); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CPath* path = Make({{0, 0, 100}, {10, 0, 100}}, 1, false);
    std::vector<P> kept;
    {
      MemoryRefusal refused(1);
      for (int i = 0; i < 100000; ++i) {
        kept = ControlPoints(*path);
        row.grow(*path);
        if (path->GetCount() == static_cast<int>(kept.size())) break;
      }
      EXPECT_FALSE(MemoryRefusal::Reports().empty());
      EXPECT_EQ(ControlPoints(*path), kept);
    }
    row.grow(*path);
    const std::vector<P> after = ControlPoints(*path);
    ASSERT_GT(after.size(), kept.size());
    // Whatever the growth put where, every kept point is still in the path in its order.
    size_t found = 0;
    for (const P& q : after)
      if (found < kept.size() && q == kept[found]) ++found;
    EXPECT_EQ(found, kept.size());
    delete path;
  }
}

TEST_F(PathTable, AddDuplicateAssignAndDeleteOnlyAppend) {
  Path_Insert(0, Make({{0, 0, 100}, {10, 0, 100}}, 0, false));
  Path_Data(0)->m_pName = QJStrDup("pth_first");
  EXPECT_EQ(Path_Add(), 1);
  EXPECT_STREQ(Path_Name(1), "__newpath1");
  EXPECT_EQ(Path_Duplicate(0), 2);
  EXPECT_STREQ(Path_Name(2), "__newpath2");
  EXPECT_EQ(Path_Data(2)->GetCount(), 2);
  EXPECT_EQ(Path_Duplicate(7), -1);
  EXPECT_TRUE(Path_Delete(1));
  EXPECT_FALSE(Path_Delete(1));
  EXPECT_STREQ(Path_Name(1), "<undefined>");
  EXPECT_EQ(Path_Add(), 3);  // the emptied slot is not reused
  EXPECT_EQ(CountPaths(), 3);
  EXPECT_EQ(Path_Number(), 4);
  // Assigning into the emptied slot makes a named path there; names compare exactly.
  EXPECT_TRUE(Path_Assign(1, 0));
  EXPECT_STREQ(Path_Name(1), "__newpath1");
  EXPECT_EQ(Path_Find("__newpath1"), 1);
  EXPECT_EQ(Path_Find("pth_first"), 0);
  EXPECT_EQ(Path_Find("PTH_FIRST"), -1);
  EXPECT_EQ(Path_Data(1)->GetCount(), 2);
  EXPECT_FALSE(Path_Assign(4, 0));
  EXPECT_FALSE(Path_Assign(0, 9));
  const std::string out = CaptureErrorOutput([] { EXPECT_FALSE(Path_Assign(2, 2)); });
  EXPECT_TRUE(IsLoggedReport(out, "ERROR: Can not assign a path to itself!")) << out;
}

class PathLoad : public LoaderTest {};

TEST_F(PathLoad, PathsOfOneNameAreDeletedInAnyOrder) {
  datafile::Writer w;
  datafile::WriteHeader(w, Header(15));
  const auto named = [](const char* name) {
    datafile::PathDesc p;
    p.name = name;
    return p;
  };
  datafile::WritePaths(w, {named("pth_twin"), named("pth_twin"), named("pth_other"), named("pth_twin")});
  const std::vector<uint8_t> file = w.Finish();
  ExpectTwinsDeletedInAnyOrder(
      BuiltinTwinTable(
          [&] {
            ResetLoaderWorld();
            ASSERT_TRUE(Load(file));
          },
          "path_delete", g_PathFunctionRows, PATH_FUNCTION_COUNT, Path_Find),
      "pth_twin", {0, 1, 3}, "pth_other", 2);
}

}  // namespace
