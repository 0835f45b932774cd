// Instance collision tests: the box stage, the rotated box of rotated-rectangle sprites, the flat and corner
// rules of the ellipse, the clipped segment, and the per-pixel stage of precise masks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/memory_manager.h"
#include "resource/sprite.h"
#include "runner/collision/collision_line.h"
#include "runner/instance/instance.h"
#include "support/sprite_table.h"

namespace {

class InstanceCollision : public ::testing::Test {
 protected:
  enum { kSquare, kRotated, kPrecise, kEmpty, kBlock };
  void SetUp() override {
    MemoryManager::Init();
    // 32 x 32, box (0, 0, 31, 31), origin (16, 16): at (100, 100) the box is (84, 84, 115, 115).
    AddTestSprite(32, 32, 16, 1);
    AddTestSprite(32, 32, 16, 1)->m_rotatedRectangle = true;
    // Precise, solid only in its top-left 16 x 16 quarter.
    CSprite* precise = AddTestSprite(32, 32, 16, 1);
    precise->SetCollisionChecking(true);
    precise->m_masks.assign(1, std::vector<uint8_t>(32 * 32, 0));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) precise->m_masks[0][static_cast<size_t>(y * 32 + x)] = 1;
    AddTestSprite(32, 32, 16, 0);  // no sub-images
    AddTestSprite(21, 21, 0, 1);   // 21 x 21 from its top-left corner
  }
  void TearDown() override {
    for (CInstance* inst : made) delete inst;
    Sprite_Init();
  }
  CInstance* Make(int sprite, float x, float y, float angle = 0) {
    auto* inst = new CInstance(x, y, 100001 + static_cast<int>(made.size()), -2, false);
    inst->SetSpriteIndex(sprite);
    inst->SetImageAngle(angle);
    made.push_back(inst);
    return inst;
  }
  std::vector<CInstance*> made;
};

TEST_F(InstanceCollision, PointBoxStageAndRejections) {
  CInstance* inst = Make(kSquare, 100, 100);
  const struct {
    float px, py;
    bool hit;
  } cases[] = {{115.5f, 100, true}, {116, 100, false}, {84, 84, true}, {83.9f, 100, false}, {100, 115.9f, true},
               {100, 116, false}};
  for (const auto& c : cases) EXPECT_EQ(inst->Collision_Point(c.px, c.py, true), c.hit) << c.px << "," << c.py;
  inst->m_InstFlags |= INSTANCE_FLAG_MARKED;
  EXPECT_FALSE(inst->Collision_Point(100, 100, false));
  EXPECT_FALSE(Make(kEmpty, 100, 100)->Collision_Point(100, 100, false));
}

TEST_F(InstanceCollision, InstancesSharingOneColumnCollide) {
  CInstance* a = Make(kSquare, 100, 100);
  CInstance* touching = Make(kSquare, 131, 100);  // box 115..146
  CInstance* apart = Make(kSquare, 132, 100);     // box 116..147
  EXPECT_TRUE(a->Collision_Instance(touching, true));
  EXPECT_TRUE(touching->Collision_Instance(a, true));
  EXPECT_FALSE(a->Collision_Instance(apart, true));
  EXPECT_FALSE(a->Collision_Instance(a, true));
  EXPECT_FALSE(a->Collision_Instance(Make(kEmpty, 100, 100), false));
  touching->m_InstFlags |= INSTANCE_FLAG_MARKED;
  EXPECT_FALSE(a->Collision_Instance(touching, false));
}

TEST_F(InstanceCollision, RotatedRectangleMissesInItsEmptyCorner) {
  // Turned by 45 degrees the square is a diamond within the box (77..122); the box's corner is empty.
  CInstance* rotated = Make(kRotated, 100, 100, 45);
  CInstance* boxOnly = Make(kSquare, 100, 100, 45);
  EXPECT_FALSE(rotated->Collision_Rectangle(78, 78, 82, 82, false));
  EXPECT_TRUE(boxOnly->Collision_Rectangle(78, 78, 82, 82, false));
  EXPECT_TRUE(rotated->Collision_Rectangle(95, 95, 105, 105, false));
  EXPECT_FALSE(rotated->Collision_Point(80, 80, false));
  EXPECT_TRUE(rotated->Collision_Point(100, 100, false));
  EXPECT_FALSE(rotated->Collision_Line(77, 90, 90, 77, false));  // across the empty corner
  EXPECT_TRUE(rotated->Collision_Line(77, 100, 122, 100, false));
  // Two turned diamonds whose boxes overlap only corner to corner.
  CInstance* other = Make(kRotated, 140, 140, 45);
  EXPECT_FALSE(rotated->Collision_Instance(other, false));
  EXPECT_TRUE(boxOnly->Collision_Instance(Make(kSquare, 140, 140, 45), false));
}

TEST_F(InstanceCollision, EllipseFlatAndCornerRules) {
  // Box (-21, 15, 10, 46): the ellipses' centres lie above and to the right of it.
  CInstance* inst = Make(kSquare, -5, 31);
  const struct {
    float x1, y1, x2, y2;
    bool hit;
    const char* why;
  } cases[] = {
      {10.2f, 0, 10.4f, 20, true, "flat: tested as the rectangle, which reaches column 10"},
      {8, 0, 12.6f, 20, true, "the corner (10, 15) lies inside the ellipse"},
      {10.6f, 0, 20, 12, false, "every corner lies outside the ellipse"},
      {9.6f, 0, 10.6f, 12, false, "one pixel wide: zero radius, every corner outside (no division by zero)"},
  };
  for (const auto& c : cases) EXPECT_EQ(inst->Collision_Ellipse(c.x1, c.y1, c.x2, c.y2, false), c.hit) << c.why;
}

TEST_F(InstanceCollision, LineIsClippedToTheBoxColumns) {
  CInstance* inst = Make(kBlock, 90, 40);  // box (90, 40, 110, 60)
  inst->Compute_BoundingBox(false);
  ASSERT_EQ(inst->i_bbox.right, 110);
  CollisionSegment s = ClipSegmentToBox(inst->i_bbox, 200, 50, 0, 50);
  EXPECT_EQ(s.xL, 90.0f);
  EXPECT_EQ(s.xR, 111.0f);
  // The y ends follow the formula's (dy + 1) slope: a level line drifts by under half a pixel.
  EXPECT_FLOAT_EQ(s.yL, 50.0f + 90.0f / 201.0f);
  EXPECT_NEAR(s.yR, 50.0f, 0.5f);
  EXPECT_TRUE(s.meets);
  EXPECT_TRUE(inst->Collision_Line(0, 50, 200, 50, true));
  EXPECT_FALSE(inst->Collision_Line(0, 30, 200, 39, true));  // passes above
  // A slope: from (0, 0) to (200, 100) the left end moves to x 90 with y 90 x 101 / 201.
  s = ClipSegmentToBox(inst->i_bbox, 0, 0, 200, 100);
  EXPECT_FLOAT_EQ(s.yL, 90.0f * 101.0f / 201.0f);
  EXPECT_TRUE(s.meets);
}

TEST_F(InstanceCollision, PreciseStageOnlyWhenAskedAndPrecise) {
  CInstance* inst = Make(kPrecise, 100, 100);  // solid pixels 84..99 x 84..99
  EXPECT_TRUE(inst->Collision_Point(110, 110, false));
  EXPECT_FALSE(inst->Collision_Point(110, 110, true));
  EXPECT_TRUE(inst->Collision_Point(90, 90, true));
  EXPECT_FALSE(inst->Collision_Rectangle(101, 101, 115, 115, true));
  EXPECT_TRUE(inst->Collision_Rectangle(98, 98, 115, 115, true));
  EXPECT_FALSE(inst->Collision_Ellipse(101, 101, 115, 115, true));
  EXPECT_TRUE(inst->Collision_Line(84, 84, 115, 115, true));   // the diagonal through the solid quarter
  EXPECT_FALSE(inst->Collision_Line(84, 115, 115, 84, true));  // the other diagonal misses it
  EXPECT_FALSE(inst->Collision_Line(101, 115, 115, 101, true));
  // Mirrored, the solid quarter is the top-right one.
  inst->SetImageScaleX(-1);
  EXPECT_TRUE(inst->Collision_Point(110, 90, true));
  EXPECT_FALSE(inst->Collision_Point(90, 90, true));
  inst->SetImageScaleX(1);
  // Two precise instances whose boxes overlap only where neither mask is solid.
  CInstance* other = Make(kPrecise, 116, 116);  // solid 100..115 x 100..115
  CInstance* third = Make(kPrecise, 115, 115);  // solid 99..114: meets the first's pixel (99, 99)
  EXPECT_TRUE(inst->Collision_Instance(other, false));
  EXPECT_FALSE(inst->Collision_Instance(other, true));
  EXPECT_TRUE(inst->Collision_Instance(third, true));
}

}  // namespace

namespace {

// Positions and scales at or beyond the integer range, and NaN, give boxes whose edges and widths stay inside
// it: the box saturates at the far edge (NaN counts as 0) instead of wrapping round to span the whole axis and
// meet everything.
TEST_F(InstanceCollision, ExtremePositionsAndScalesGiveBoxesThatMeetNothingNear) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    float x, y, xscale, angle;
  } cases[] = {
      {3e9f, 100, 1, 0},  {-3e9f, 100, 1, 0}, {100, 3e9f, 1, 0},   {100, -3e9f, 1, 0},  {nan, 100, 1, 0},
      {100, nan, 1, 45},  {1e20f, 1e20f, 1, 30}, {-inf, 100, 1, 0}, {5e8f, 100, 1e30f, 0}, {100, 100, nan, 0},
      {-2.2e9f, 100, -1, 0},
  };
  CInstance* near = Make(kSquare, 100, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " scale " << c.xscale << " angle " << c.angle);
    CInstance* far = Make(kSquare, c.x, c.y, c.angle);
    far->SetImageScaleX(c.xscale);
    far->Compute_BoundingBox(false);
    const InstanceBBox& b = far->i_bbox;
    for (int edge : {b.left, b.top, b.right, b.bottom}) {
      EXPECT_GE(edge, -(1 << 30));
      EXPECT_LE(edge, 1 << 30);
    }
    if (!std::isnan(c.x) && !std::isnan(c.y) && !std::isnan(c.xscale) && c.xscale < 1e9f) {
      EXPECT_FALSE(far->Collision_Instance(near, false));
    }
    EXPECT_FALSE(far->Collision_Point(100.5f, 100.5f + 1e6f, false));
  }
}

}  // namespace
