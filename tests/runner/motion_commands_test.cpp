// Movement commands: snapping, wrapping, heading for a point, moving to and out of contact, bouncing.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/instance/motion_commands.h"
#include "support/query_world.h"

namespace {

class MotionCommands : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager::Init(); }
};

TEST_F(MotionCommands, SnapWrapAndTowards) {
  QueryWorld world(false);
  world.Object(0);
  CInstance* inst = world.Make(0, 25, 35);
  Command_Snap(inst, 10, 10);  // 2.5 -> 2 and 3.5 -> 4: halves to even
  EXPECT_EQ(inst->i_x, 20.0f);
  EXPECT_EQ(inst->i_y, 40.0f);
  inst->SetPosition(37, 33);
  Command_Snap(inst, 0, -5);  // no cell: unchanged
  EXPECT_EQ(inst->i_x, 37.0f);
  EXPECT_EQ(inst->i_y, 33.0f);

  world.room.m_width = 640;
  world.room.m_height = 480;
  AddTestSprite(16, 16, 8, 1);  // sprite 1
  inst->SetSpriteIndex(1);
  inst->SetPosition(-5, 490);
  inst->SetHspeed(-2);
  inst->SetVspeed(1);
  Command_Wrap(inst, true, false);
  EXPECT_EQ(inst->i_x, 651.0f);  // -5 + sprite width 16 + room width 640
  EXPECT_EQ(inst->i_y, 490.0f);
  Command_Wrap(inst, false, true);
  EXPECT_EQ(inst->i_y, 490.0f - 16.0f - 480.0f);

  inst->SetPosition(0, 0);
  Command_MoveTowards(inst, 30, -40, 2);
  EXPECT_FLOAT_EQ(inst->i_direction, 53.130104f);
  EXPECT_FLOAT_EQ(inst->i_speed, 2.0f);
  EXPECT_FLOAT_EQ(inst->i_hspeed, 1.2f);
  EXPECT_FLOAT_EQ(inst->i_vspeed, -1.6f);
}

TEST_F(MotionCommands, MoveContactAndOutside) {
  QueryWorld world(false);
  world.Object(0);
  world.Object(1, OBJECT_FLAG_SOLID);
  CInstance* mover = world.Make(0, 0, 0);  // box -16..15
  const struct {
    float start, maxDistance, end;
    const char* why;
  } cases[] = {
      {0, 0, 1000, "no maximum: 1000 steps"},
      {0, -3, 1000, "a negative maximum: 1000 steps"},
      {0, 0.4f, 0, "0.4 rounds to no step"},
      {0, 7, 7, "seven steps"},
  };
  for (const auto& c : cases) {
    mover->SetPosition(c.start, 0);
    Command_MoveContact(mover, 0, c.maxDistance, false);
    EXPECT_FLOAT_EQ(mover->i_x, c.end) << c.why;
  }
  // A wall at 100 (box 84..115): the mover stops at 68, one step before its box (x - 16 .. x + 15) reaches 84.
  world.Make(1, 100, 0);
  mover->SetPosition(0, 0);
  Command_MoveContact(mover, 0, 0, false);
  EXPECT_FLOAT_EQ(mover->i_x, 68.0f);
  // From a blocked position nothing moves; moving outside from there leaves at the first free position.
  mover->SetPosition(90, 0);
  Command_MoveContact(mover, 0, 0, false);
  EXPECT_EQ(mover->i_x, 90.0f);
  Command_MoveOutside(mover, 180, 0, false);
  EXPECT_FLOAT_EQ(mover->i_x, 68.0f);
  Command_MoveOutside(mover, 180, 0, false);  // already free
  EXPECT_FLOAT_EQ(mover->i_x, 68.0f);
  // "all" also counts the non-solid instances.
  CInstance* ghost = world.Make(0, 0, 200);
  mover->SetPosition(0, 150);
  Command_MoveContact(mover, 270, 0, true);
  EXPECT_FLOAT_EQ(mover->i_y, 168.0f);  // the non-solid instance at 200 stops it
  (void)ghost;
}

TEST_F(MotionCommands, Bounces) {
  QueryWorld world(false);
  world.Object(0);
  world.Object(1, OBJECT_FLAG_SOLID);
  world.Make(1, 100, 0);    // wall to the right: box 84..115 x -16..15
  world.Make(1, -100, 100);  // block below-left
  CInstance* ball = world.Make(0, 60, 0);
  // Only the horizontal step is blocked.
  ball->SetHspeed(10);
  ball->SetVspeed(-3);
  Command_Bounce(ball, false, false);
  EXPECT_EQ(ball->i_hspeed, -10.0f);
  EXPECT_EQ(ball->i_vspeed, -3.0f);
  // Both steps blocked: a corner where the wall is right and the block below.
  world.Make(1, 60, 40);  // below the ball: box 44..75 x 24..55
  ball->SetHspeed(10);
  ball->SetVspeed(10);
  Command_Bounce(ball, false, false);
  EXPECT_EQ(ball->i_hspeed, -10.0f);
  EXPECT_EQ(ball->i_vspeed, -10.0f);
  // Advanced, with free room on both sides of the heading: nothing changes.
  CInstance* free = world.Make(0, 500, 500);
  free->SetDirection(37);
  free->SetSpeed(3);
  Command_Bounce(free, true, false);
  EXPECT_EQ(free->i_direction, 37.0f);
  EXPECT_EQ(free->i_speed, 3.0f);
  // Advanced against the wall: the heading turns away from it.
  ball->SetPosition(60, 0);
  ball->SetDirection(0);
  ball->SetSpeed(10);
  Command_Bounce(ball, true, false);
  const float r = ball->i_direction * 0.017453292f;
  EXPECT_TRUE(Contact_TestFree(ball, 60 + std::cos(r) * 10, -std::sin(r) * 10, false)) << ball->i_direction;
}

}  // namespace
