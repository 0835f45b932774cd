// Instances: the bounding box in both rounding modes, friction and gravity, and following a path.
#include <gtest/gtest.h>

#include <cmath>

#include "core/memory_manager.h"
#include "gameplay/path.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "runner/instance/instance.h"
#include "support/sprite_table.h"

namespace {

// Shared by the bounding-box, speed and path cases; TearDown resets the sprites, paths and
// collision options that these cases change.
class InstanceMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    // Sprite 0: 32 x 32, box (0, 0, 31, 31), origin (16, 16). Sprite 1: the same, precise.
    for (int i = 0; i < 2; ++i) AddSprite(i == 1);
  }
  void TearDown() override {
    Sprite_Init();
    Path_FreeAll();
    option_use_fast_collision = option_fast_collision_compatibility = false;
  }
  static void AddSprite(bool precise) { AddTestSprite(32, 32, 16, 3, precise); }
  // Forces a recomputation, so the box returned reflects the current position, scale and angle.
  static InstanceBBox Box(CInstance& inst) {
    inst.Compute_BoundingBox(true);
    return inst.i_bbox;
  }
};

// Only the four edges are compared, which is what the EXPECT_TRUE checks below need.
bool operator==(const InstanceBBox& a, const InstanceBBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(InstanceMotion, BoundingBoxes) {
  // Origin 16 at x 100 gives left 100 - 16 = 84 and right 84 + 31 = 115; y works the same way.
  const InstanceBBox square{84, 84, 115, 115};
  const struct {
    float x, xscale, angle;
    bool fast;
    InstanceBBox box;
  } cases[] = {
      {100, 1, 0, false, square},          {100, -1, 0, false, square},  {100, 1, 90, false, square},
      {100.6f, 1, 0, false, {85, 84, 116, 115}}, {100.6f, 1, 0, true, square}, {100, 1, 90, true, square},
  };
  // With x 100.6 the plain mode rounds to 101 and gives 85..116; fast collision uses 100 and gives
  // the square.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.xscale << " " << c.angle << " " << c.fast);
    option_use_fast_collision = c.fast;
    // Object index -2 without adding, so only the sprite set below shapes the box.
    CInstance inst(c.x, 100, 100001, -2, false);
    inst.SetSpriteIndex(0);
    inst.SetImageScaleX(c.xscale);
    inst.SetImageAngle(c.angle);
    EXPECT_TRUE(Box(inst) == c.box) << inst.i_bbox.left << "," << inst.i_bbox.top << "," << inst.i_bbox.right
                                     << "," << inst.i_bbox.bottom;
    EXPECT_EQ(inst.m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
  }
  // Compatibility keeps rounding to nearest with fast collision on.
  option_use_fast_collision = option_fast_collision_compatibility = true;
  CInstance near(100.6f, 100, 100001, -2, false);
  near.SetSpriteIndex(0);
  EXPECT_TRUE(Box(near) == (InstanceBBox{85, 84, 116, 115}));
  option_use_fast_collision = option_fast_collision_compatibility = false;

  // No sprite and no mask: the truncated position; the dirty and precise bits cleared.
  CInstance bare(10.7f, 3.2f, 100001, -2, false);
  // Both bits are set first so that the check below shows the recomputation clears them.
  bare.m_InstFlags |= INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE;
  // x 10.7 and y 3.2 give 10 and 3, and the box collapses to that single point.
  EXPECT_TRUE(Box(bare) == (InstanceBBox{10, 3, 10, 3}));
  EXPECT_EQ(bare.m_InstFlags & (INSTANCE_FLAG_BBOX_DIRTY | INSTANCE_FLAG_PRECISE), 0u);
  // A mask of 0 or more is the collision sprite; a precise one sets 0x200.
  bare.Set_MaskIndex(1);
  // Sprite 1 is the precise copy of sprite 0, so at (100, 100) it gives the same square plus the
  // precise bit.
  bare.SetPosition(100, 100);
  EXPECT_TRUE(Box(bare) == square);
  EXPECT_NE(bare.m_InstFlags & INSTANCE_FLAG_PRECISE, 0u);
}

TEST_F(InstanceMotion, FrictionAndGravity) {
  const struct {
    float speed, friction, expected;
  } cases[] = {{1, 2, 0}, {0, 2, 0}, {-3, 1, -2}, {5, 1.5f, 3.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    CInstance inst(0, 0, 100001, -2, false);
    inst.SetSpeed(c.speed);
    inst.i_friction = c.friction;
    inst.Adapt_Speed();
    EXPECT_EQ(inst.i_speed, c.expected);
    EXPECT_EQ(inst.i_hspeed, c.expected);  // direction 0
    EXPECT_EQ(inst.i_vspeed, 0.0f);
  }
  CInstance falling(0, 0, 100001, -2, false);
  // The default gravity direction is 270, so 0.5 of gravity lands entirely in vspeed as +0.5.
  falling.i_gravity = 0.5f;
  falling.Adapt_Speed();
  EXPECT_EQ(falling.i_vspeed, 0.5f);
  EXPECT_NEAR(falling.i_hspeed, 0.0f, 1e-7f);  // cos(270) in single precision: the components are not snapped
  EXPECT_EQ(falling.i_direction, 270.0f);
  EXPECT_EQ(falling.i_speed, 0.5f);
  // Adding 3 at direction 0 gives hspeed 3; with vspeed -4 the speed is sqrt(9 + 16) = 5 and the
  // direction is atan2(4, 3) = 53.13 degrees.
  falling.AddTo_Speed(0, 3);
  falling.SetVspeed(-4);
  EXPECT_EQ(falling.i_speed, 5.0f);
  EXPECT_NEAR(falling.i_direction, 53.1301f, 1e-4f);
}

class InstancePath : public InstanceMotion {
 protected:
  void SetUp() override {
    InstanceMotion::SetUp();
    auto* path = new CPath();  // (0, 0) - (100, 0), speed factor 100
    path->SetClosed(false);
    path->AddPoint(0, 0, 100);
    path->AddPoint(100, 0, 100);
    Path_Insert(0, path);
    Path_Insert(1, new CPath());  // length 0
  }
};

TEST_F(InstancePath, StartAndStep) {
  CInstance inst(50, 50, 100001, -2, false);
  // Absolute placement moves the instance from (50, 50) to the path's start at (0, 0).
  inst.Assign_Path(0, 4, 1, 0, false, 0);
  EXPECT_EQ(inst.i_x, 0.0f);
  EXPECT_EQ(inst.i_y, 0.0f);
  // 4 pixels along a 100-pixel path is position 0.04; following the path leaves speed, hspeed,
  // vspeed and direction at 0.
  EXPECT_FALSE(inst.Adapt_Path());
  EXPECT_FLOAT_EQ(inst.m_pPathAndTimeline->i_pathposition, 0.04f);
  EXPECT_FLOAT_EQ(inst.i_x, 4.0f);
  EXPECT_EQ(inst.i_speed, 0.0f);
  EXPECT_EQ(inst.i_hspeed, 0.0f);
  EXPECT_EQ(inst.i_vspeed, 0.0f);
  EXPECT_EQ(inst.i_direction, 0.0f);

  // Negative speed starts at the end; relative starts where the instance is.
  CInstance back(50, 50, 100001, -2, false);
  // Starting at position 1 puts x at the path's end, 100.
  back.Assign_Path(0, -4, 1, 0, false, 0);
  EXPECT_EQ(back.m_pPathAndTimeline->i_pathposition, 1.0f);
  EXPECT_EQ(back.i_x, 100.0f);
  CInstance rel(50, 50, 100001, -2, false);
  // Relative placement keeps (50, 50) as the start, so one step of 10 gives x 60.
  rel.Assign_Path(0, 10, 1, 0, true, 0);
  rel.Adapt_Path();
  EXPECT_FLOAT_EQ(rel.i_x, 60.0f);
  EXPECT_EQ(rel.i_y, 50.0f);

  // Refused paths.
  for (auto [path, scale] : {std::pair{1, 1.0f}, {0, -1.0f}, {7, 1.0f}}) {
    // Path 1 has no length, a scale of -1 is refused and path 7 was never inserted; all three
    // leave the path index at -1.
    CInstance none(0, 0, 100001, -2, false);
    none.Assign_Path(path, 4, scale, 0, false, 0);
    EXPECT_EQ(none.m_pPathAndTimeline->i_pathindex, -1) << path;
  }
  // Path positions are clamped; NaN gives 1.
  for (auto [p, expected] : {std::pair{1.5f, 1.0f}, {-2.0f, 0.0f}, {NAN, 1.0f}}) {
    inst.SetPathPosition(p);
    EXPECT_EQ(inst.m_pPathAndTimeline->i_pathposition, expected);
  }
}

TEST_F(InstancePath, EndActionsAtBothEnds) {
  const struct {
    int action;
    float speed;
    float position;   // after the step that reaches the end
    int index;        // path index after it
    float pathSpeed;  // after it
    float startX;     // path start x after it
  } cases[] = {
      {0, 4, 1, -1, 4, 0},   {0, -4, 0, -1, -4, 0},   {1, 4, 0, 0, 4, 0},     {1, -4, 1, 0, -4, 0},
      {2, 4, 0, 0, 4, 100},  {2, -4, 1, 0, -4, -100}, {3, 4, 1, 0, -4, 0},    {3, -4, 0, 0, 4, 0},
      {9, 4, 1, -1, 4, 0},   {9, -4, 1, -1, -4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " " << c.speed);
    CInstance inst(0, 0, 100001, -2, false);
    inst.Assign_Path(0, c.speed, 1, 0, false, c.action);
    int steps = 0;
    bool ended = false;
    // The cap of 30 ends the loop even if the end is never reported; at 4 pixels a step the
    // 100-pixel path takes 25.
    while (!ended && steps < 30) {
      ended = inst.Adapt_Path();
      ++steps;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(steps, 25);
    CPathAndTimeline* r = inst.m_pPathAndTimeline;
    // Action 0 ends at -1, action 1 goes back to the start, action 2 moves the start by 100 and
    // keeps x continuous, and action 3 reverses the speed; the unlisted 9 also ends at -1.
    EXPECT_EQ(r->i_pathposition, c.position);
    EXPECT_EQ(r->i_pathindex, c.index);
    EXPECT_EQ(r->i_pathspeed, c.pathSpeed);
    EXPECT_EQ(r->i_pathxstart, c.startX);
    // The path runs along x with length 100, so x is the start x plus 100 times the position.
    EXPECT_EQ(inst.i_x, c.startX + 100.0f * c.position);
  }
}

TEST_F(InstancePath, ScaleZeroDoesNotMove) {
  CInstance inst(0, 0, 100001, -2, false);
  // With scale 0 there is no length to move along; the checks show that position and x stay 0 and
  // x does not become NaN.
  inst.Assign_Path(0, 4, 0, 0, false, 1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(inst.Adapt_Path());
  EXPECT_EQ(inst.m_pPathAndTimeline->i_pathposition, 0.0f);
  EXPECT_EQ(inst.i_x, 0.0f);
  EXPECT_FALSE(std::isnan(inst.i_x));
}

}  // namespace
