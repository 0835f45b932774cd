// path_start and path_end on the calling instance, called by name.
#include "gameplay/path_functions.h"

#include <gtest/gtest.h>

#include "game_table.h"
#include "gameplay/path.h"
#include "runner/instance/instance.h"

namespace {

// Path 0 runs 100 units along y = 20, and path 1 has two equal points, so its length is 0.
class PathFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* line = new CPath();  // path 0: (10, 20) to (110, 20)
    line->SetClosed(false);
    line->AddPoint(10, 20, 100);
    line->AddPoint(110, 20, 100);
    Path_Insert(0, line);
    auto* dot = new CPath();  // path 1: length 0
    dot->SetClosed(false);
    dot->AddPoint(5, 5, 100);
    dot->AddPoint(5, 5, 100);
    Path_Insert(1, dot);
  }
  void TearDown() override { Path_FreeAll(); }

  GameFunctionTable table;
  // The instance stands at (300, 400) before any path starts.
  CInstance inst{300, 400, 100001, -1, false};
};

TEST_F(PathFunctions, AbsoluteBackwardsStartsAtTheEnd) {
  // The arguments are path, speed, end action and absolute. A negative speed starts at position 1,
  // and absolute places the instance on the last point (110, 20).
  CallGame("path_start", &inst, nullptr, {0, -2, 3, 1});
  const CPathAndTimeline* p = inst.m_pPathAndTimeline;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->i_pathindex, 0);
  EXPECT_EQ(p->i_pathposition, 1.0f);
  EXPECT_EQ(p->i_pathpositionprevious, 1.0f);
  EXPECT_EQ(p->i_pathspeed, -2.0f);
  EXPECT_EQ(p->i_pathscale, 1.0f);
  EXPECT_EQ(p->i_pathorientation, 0.0f);
  EXPECT_EQ(p->i_pathend, 3);
  EXPECT_EQ(inst.i_x, 110.0f);
  EXPECT_EQ(inst.i_y, 20.0f);
  EXPECT_EQ(p->i_pathxstart, 10.0f);  // the path's own coordinates
}

TEST_F(PathFunctions, RelativeStartsWhereTheInstanceStands) {
  // A relative start keeps the instance in place and records its own position as the path start.
  CallGame("path_start", &inst, nullptr, {0, 4, 0, 0});
  const CPathAndTimeline* p = inst.m_pPathAndTimeline;
  EXPECT_EQ(p->i_pathposition, 0.0f);
  EXPECT_EQ(inst.i_x, 300.0f);
  EXPECT_EQ(p->i_pathxstart, 300.0f);
  EXPECT_EQ(p->i_pathystart, 400.0f);
}

TEST_F(PathFunctions, AnEmptyOrMissingPathLeavesNoPath) {
  // A zero-length path and a missing index both leave index -1 and do not move the instance.
  for (double path : {1.0, 7.0}) {
    CallGame("path_start", &inst, nullptr, {path, 4, 0, 1});
    EXPECT_EQ(inst.m_pPathAndTimeline->i_pathindex, -1) << path;
    EXPECT_EQ(inst.i_x, 300.0f);
  }
}

TEST_F(PathFunctions, PathEndChangesOnlyTheIndex) {
  CallGame("path_start", &inst, nullptr, {0, 4, 2, 1});
  inst.SetPathPosition(0.25f);
  // The whole record is copied so every field can be compared after path_end.
  const CPathAndTimeline before = *inst.m_pPathAndTimeline;
  const float x = inst.i_x;
  // path_end clears only the index; position, speed, end action, start and the instance's x keep
  // their values.
  CallGame("path_end", &inst, nullptr, {});
  const CPathAndTimeline* p = inst.m_pPathAndTimeline;
  EXPECT_EQ(p->i_pathindex, -1);
  EXPECT_EQ(p->i_pathposition, before.i_pathposition);
  EXPECT_EQ(p->i_pathspeed, before.i_pathspeed);
  EXPECT_EQ(p->i_pathend, before.i_pathend);
  EXPECT_EQ(p->i_pathxstart, before.i_pathxstart);
  EXPECT_EQ(inst.i_x, x);
}

}  // namespace
