// The step planners, called by name on instances of a 640 x 480 room whose sprite is 32 x 32 with its origin at
// the centre (box x - 16 .. x + 15): linear and potential-field steps, the route planners and the settings.
#include "gameplay/motion_potential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "code/error.h"
#include "gameplay/path.h"
#include "game_table.h"
#include "support/error_capture.h"
#include "support/query_world.h"

namespace {

enum { kMover = 0, kWall = 1, kPlain = 2 };

class StepPlanners : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<QueryWorld>(false);
    world->Object(kMover);
    world->Object(kWall, OBJECT_FLAG_SOLID);
    world->Object(kPlain);
    path = new CPath();
    Path_Insert(0, path);
  }
  void TearDown() override {
    // The settings live for the process: put the initial ones back for the next test.
    Motion_Potential_Settings(30, 10, 3, true);
    Path_FreeAll();
    world.reset();
    INITIALIZE_Code_Error();
  }
  double Call(const char* name, CInstance* self, std::vector<double> args) {
    return CallGame(name, self, nullptr, std::move(args));
  }
  // A column of walls at x covering y -16 .. 239.
  void WallColumn(float x) {
    for (int y = 0; y < 240; y += 32) world->Make(kWall, x, static_cast<float>(y));
  }

  GameFunctionTable table;
  std::unique_ptr<QueryWorld> world;
  CPath* path = nullptr;
};

TEST(StepPlannerDirections, ComputeDirAndDiffDir) {
  using Motion_Potential::ComputeDir;
  using Motion_Potential::DiffDir;
  EXPECT_EQ(ComputeDir(5, 5, 5, 0), 90.0f);  // up the screen
  EXPECT_EQ(ComputeDir(5, 5, 5, 9), 270.0f);
  EXPECT_EQ(ComputeDir(5, 5, 5, 5), 0.0f);
  EXPECT_EQ(ComputeDir(0, 0, 10, 0), 0.0f);
  EXPECT_EQ(ComputeDir(0, 0, -10, 0), 180.0f);
  // The single-precision factor: atan2 of a quarter turn times 57.295776f.
  EXPECT_EQ(ComputeDir(0, 0, 1, -1), -(static_cast<float>(std::atan2(-1.0f, 1.0f)) * 57.295776f));
  EXPECT_FLOAT_EQ(ComputeDir(0, 0, 1, 1), 315.0f);
  EXPECT_EQ(DiffDir(350, 10), 20.0f);
  EXPECT_EQ(DiffDir(10, 350), 20.0f);
  EXPECT_EQ(DiffDir(-30, 30), 60.0f);
  EXPECT_EQ(DiffDir(0, 180), 180.0f);
  EXPECT_EQ(DiffDir(720, 90), 90.0f);
}

TEST_F(StepPlanners, LinearStepOnTheGoalOrBlockedWithinOneStepAnswersTrueWithoutMoving) {
  CInstance* mover = world->Make(kMover, 100, 100);
  mover->SetDirection(45);
  EXPECT_EQ(Call("mp_linear_step", mover, {100, 100, 5, 0}), 1.0);
  EXPECT_EQ(mover->i_direction, 45.0f);

  world->Make(kWall, 133, 100);  // box 117 .. 148: the goal (103, 100) puts the mover's box at 87 .. 118
  EXPECT_EQ(Call("mp_linear_step", mover, {103, 100, 5, 0}), 1.0);
  EXPECT_EQ(mover->i_x, 100.0f);
  EXPECT_EQ(mover->i_direction, 45.0f);

  // A free step along the line: direction to the point, one full step, not reached.
  EXPECT_EQ(Call("mp_linear_step", mover, {100, 0, 5, 0}), 0.0);
  EXPECT_EQ(mover->i_x, 100.0f);
  EXPECT_EQ(mover->i_y, 95.0f);
  EXPECT_EQ(mover->i_direction, 90.0f);
  // Within one step and free: onto the goal.
  EXPECT_EQ(Call("mp_linear_step", mover, {97, 92, 5, 0}), 1.0);
  EXPECT_EQ(mover->i_x, 97.0f);
  EXPECT_EQ(mover->i_y, 92.0f);
}

TEST_F(StepPlanners, ObjectVariantWithAllChecksEveryInstance) {
  world->Make(kPlain, 130, 100);  // not solid: blocks only when every instance counts
  CInstance* mover = world->Make(kMover, 100, 100);
  struct Case {
    const char* name;
    double last;
    float wantX;
  };
  const Case cases[] = {
      {"mp_linear_step", 0, 104},          // solids only: free
      {"mp_linear_step", 1, 100},          // every instance: blocked
      {"mp_linear_step_object", -3, 100},  // the same as checking every instance
      {"mp_linear_step_object", kWall, 104},
      {"mp_linear_step_object", kPlain, 100},
  };
  for (const Case& c : cases) {
    mover->SetPosition(100, 100);
    EXPECT_EQ(Call(c.name, mover, {300, 100, 4, c.last}), 0.0) << c.name << " " << c.last;
    EXPECT_EQ(mover->i_x, c.wantX) << c.name << " " << c.last;
  }
}

TEST_F(StepPlanners, PotentialStepTurnsOnTheSpotThenStepsAsideWithinTheTurnLimit) {
  WallColumn(130);  // box 114 .. 145: every probe within 30 degrees of 0 meets it from (100, 100)
  CInstance* mover = world->Make(kMover, 100, 100);
  // Facing 0: every direction within 30 degrees is blocked three steps ahead, so three on-spot turns.
  for (float want : {30.0f, 60.0f, 90.0f}) {
    EXPECT_EQ(Call("mp_potential_step", mover, {300, 100, 4, 0}), 0.0);
    EXPECT_EQ(mover->i_direction, want);
    EXPECT_EQ(mover->i_x, 100.0f);
    EXPECT_EQ(mover->i_y, 100.0f);
  }
  // From 90 the first free trial lies within 30 degrees: a step away from the wall.
  for (int i = 0; i < 20; ++i) {
    const float before = mover->i_direction;
    const float bx = mover->i_x, by = mover->i_y;
    EXPECT_EQ(Call("mp_potential_step", mover, {300, 100, 4, 0}), 0.0);
    EXPECT_LE(Motion_Potential::DiffDir(before, mover->i_direction), 30.0f) << i;
    const bool moved = mover->i_x != bx || mover->i_y != by;
    if (moved) {
      EXPECT_NEAR(std::hypot(mover->i_x - bx, mover->i_y - by), 4.0, 1e-4) << i;
    }
  }
  EXPECT_LT(mover->i_y, 100.0f);  // it has gone up along the wall

  // Without turning on the spot a blocked instance keeps its direction.
  Motion_Potential_Settings(30, 10, 3, false);
  CInstance* stuck = world->Make(kMover, 100, 200);
  EXPECT_EQ(Call("mp_potential_step", stuck, {300, 200, 4, 0}), 0.0);
  EXPECT_EQ(stuck->i_direction, 0.0f);
}

TEST_F(StepPlanners, SettingsAreAtLeastOneAndNanBecomesOne) {
  using namespace Motion_Potential;
  EXPECT_EQ(Pot_Maxrot, 30.0f);
  EXPECT_EQ(Pot_Step, 10.0f);
  EXPECT_EQ(Pot_Ahead, 3.0f);
  EXPECT_TRUE(Pot_OnSpot);
  double result = 7;
  Call("mp_potential_settings", nullptr, {0, 0, 0, 0});
  EXPECT_EQ(Pot_Maxrot, 1.0f);
  EXPECT_EQ(Pot_Step, 1.0f);
  EXPECT_EQ(Pot_Ahead, 1.0f);
  EXPECT_FALSE(Pot_OnSpot);
  result = Call("mp_potential_settings", nullptr, {std::nan(""), 45, 2.5, 1});
  EXPECT_TRUE(std::isnan(result));  // no result
  EXPECT_EQ(Pot_Maxrot, 1.0f);
  EXPECT_EQ(Pot_Step, 45.0f);
  EXPECT_EQ(Pot_Ahead, 2.5f);
  EXPECT_TRUE(Pot_OnSpot);
}

TEST_F(StepPlanners, PathPlannersRefuseBadArgumentsAndMissingPaths) {
  CInstance* mover = world->Make(kMover, 100, 100);
  path->AddPoint(1, 2, 100);
  path->AddPoint(3, 4, 100);
  EXPECT_EQ(Call("mp_potential_path", mover, {0, 300, 100, 4, 0.5, 0}), 0.0);
  EXPECT_EQ(Call("mp_potential_path", mover, {0, 300, 100, 0, 2, 0}), 0.0);
  EXPECT_EQ(Call("mp_potential_path", mover, {0, 300, 100, 4, std::nan(""), 0}), 0.0);
  EXPECT_EQ(Call("mp_linear_path", mover, {0, 300, 100, 0, 0}), 0.0);
  EXPECT_EQ(path->GetCount(), 2);
  EXPECT_EQ(path->GetPoint(1).x, 3.0f);

  const char* names[] = {"mp_linear_path", "mp_linear_path_object", "mp_potential_path", "mp_potential_path_object"};
  for (const char* name : names) {
    double result = 0;
    const std::string out = CaptureErrorOutput([&] { result = Call(name, mover, {5, 300, 100, 4, 2, 0}); });
    EXPECT_TRUE(std::isnan(result)) << name;
    EXPECT_TRUE(IsLoggedReport(out, "Trying to assign to a non-existing path.")) << name << ": " << out;
  }
}

TEST_F(StepPlanners, LinearPathStopsAtTheLastFreePositionAndRestoresTheInstance) {
  CInstance* mover = world->Make(kMover, 100, 100);
  mover->SetDirection(123);
  EXPECT_EQ(Call("mp_linear_path", mover, {0, 120, 100, 5, 0}), 1.0);
  ASSERT_EQ(path->GetCount(), 5);  // start, three steps, the goal
  EXPECT_EQ(path->GetPoint(4).x, 120.0f);
  EXPECT_EQ(path->GetKind(), 0);
  EXPECT_FALSE(path->GetClosed());

  WallColumn(200);  // box 184 .. 215: the mover's right edge may reach 183, so x up to 168
  EXPECT_EQ(Call("mp_linear_path", mover, {0, 300, 100, 10, 0}), 0.0);
  ASSERT_EQ(path->GetCount(), 7);  // 100 .. 160 in steps of 10
  EXPECT_EQ(path->GetPoint(0).x, 100.0f);
  EXPECT_EQ(path->GetPoint(6).x, 160.0f);
  EXPECT_EQ(path->GetPoint(6).speed, 100.0f);
  EXPECT_EQ(mover->i_x, 100.0f);
  EXPECT_EQ(mover->i_y, 100.0f);
  EXPECT_EQ(mover->i_direction, 123.0f);
}

TEST_F(StepPlanners, PotentialPathGivesUpAfterAHundredStallsOrPastTheLengthLimit) {
  // A solid on the mover itself: no trial ever succeeds, so every step stalls (turning on the spot).
  CInstance* mover = world->Make(kMover, 100, 100);
  mover->SetDirection(10);
  CInstance* pin = world->Make(kWall, 100, 100);
  EXPECT_EQ(Call("mp_potential_path", mover, {0, 300, 100, 1, 10, 0}), 0.0);
  EXPECT_EQ(path->GetCount(), 102);  // the start, then the 101st unchanged length fails
  EXPECT_EQ(mover->i_x, 100.0f);
  EXPECT_EQ(mover->i_direction, 10.0f);

  // A wall across the way: the detour passes factor x distance before reaching the goal.
  pin->SetPosition(1000, 1000);
  WallColumn(200);
  EXPECT_EQ(Call("mp_potential_path", mover, {0, 300, 100, 4, 1, 0}), 0.0);
  EXPECT_GT(path->GetPathLength(), 200.0f);
  EXPECT_LT(path->GetCount(), 102);
  EXPECT_EQ(mover->i_x, 100.0f);
  EXPECT_EQ(mover->i_y, 100.0f);
  EXPECT_EQ(mover->i_direction, 10.0f);

  // A long enough allowance finds the way round; the route ends on the goal.
  EXPECT_EQ(Call("mp_potential_path_object", mover, {0, 300, 100, 4, 4, kWall}), 1.0);
  EXPECT_EQ(path->GetPoint(path->GetCount() - 1).x, 300.0f);
  EXPECT_EQ(path->GetPoint(path->GetCount() - 1).y, 100.0f);
  EXPECT_EQ(mover->i_x, 100.0f);
  EXPECT_EQ(mover->i_direction, 10.0f);
}

}  // namespace
