// The collision tests of a skeleton state over the painter fixture's bounding box. Posed at (100, 100) y down
// the box is the pentagon (70,110) (130,110) (140,50) (100,30) (60,50): its rectangle is x 60..140,
// y 30..110.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "painter_fixture.h"
#include "skeleton/bone.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_draw.h"
#include "skeleton/skeleton_instance.h"
#include "skeleton_test_support.h"
#include "support/shared_state.h"

namespace {

// A 10 x 10 sprite at origin (0, 0) with two masks: 0 solid, 1 empty.
CSprite* const kMasked = reinterpret_cast<CSprite*>(0x2000);  // never dereferenced
std::vector<uint8_t> g_solid(100, 1), g_empty(100, 0);
bool g_precise = true;

bool FakeSpriteMask(CSprite* sprite, int subimage, SkeletonSpriteMask* mask) {
  if (sprite != kMasked) return false;
  mask->frames = 2;
  mask->width = mask->height = 10;
  mask->xOrigin = mask->yOrigin = 0;
  mask->precise = g_precise;
  mask->mask = ((subimage % 2) + 2) % 2 == 0 ? g_solid.data() : g_empty.data();
  return true;
}

class SkeletonCollisionTest : public SkeletonTest {
 protected:
  void SetUp() override {
    SkeletonTest::SetUp();
    ResetSharedState();
    SkeletonDraw_Start();  // y down, as the module's start leaves it
    g_SkeletonInstanceHooks.spriteMask = FakeSpriteMask;
    g_precise = true;
    sprite.reset(NewPainterSkeleton());
    ASSERT_NE(sprite->m_pSkeletonData, nullptr);
    a = std::make_unique<CSkeletonInstance>(sprite.get());
    b = std::make_unique<CSkeletonInstance>(sprite.get());
  }
  void TearDown() override {
    a.reset();
    b.reset();
    sprite.reset();
    ResetSharedState();
    SkeletonTest::TearDown();
  }
  bool Point(float px, float py) { return a->PointCollision(0, 100, 100, 1, 1, 0, px, py); }
  bool Line(float x1, float y1, float x2, float y2) {
    return a->LineCollision(0, 100, 100, 1, 1, 0, x1, y1, x2, y2);
  }
  bool Rect(float x1, float y1, float x2, float y2) {
    return a->RectangleCollision(0, 100, 100, 1, 1, 0, x1, y1, x2, y2);
  }
  bool Ellipse(int l, int t, int r, int bottom) {
    const int32_t rect[4] = {l, t, r, bottom};
    return a->EllipseCollision(0, 100, 100, 1, 1, 0, rect);
  }
  bool Sprite(CSprite* s, int subimage, float sx, float sy) {
    const int32_t rect[4] = {static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(sx) + 9,
                             static_cast<int32_t>(sy) + 9};
    return a->SpriteCollision(0, 100, 100, 1, 1, 0, s, rect, subimage, sx, sy, 1, 1, 0);
  }
  std::unique_ptr<CSkeletonSprite> sprite;
  std::unique_ptr<CSkeletonInstance> a, b;
};

TEST_F(SkeletonCollisionTest, PointAndLineMeetThePolygonNotItsRectangle) {
  EXPECT_TRUE(Point(100, 80));
  EXPECT_FALSE(Point(62, 108));  // inside the rectangle, in its corner outside the pentagon
  EXPECT_FALSE(Point(100, 120));
  EXPECT_TRUE(Line(0, 80, 200, 80));
  EXPECT_FALSE(Line(0, 20, 200, 20));
  EXPECT_FALSE(Line(90, 80, 110, 80));  // wholly inside: no edge is crossed
  // Posed y down: the apex lies above the skeleton's origin on screen.
  EXPECT_TRUE(Point(100, 40));
  EXPECT_FALSE(Point(100, 160));
}

TEST_F(SkeletonCollisionTest, RectangleTestsItsDiagonalFirst) {
  EXPECT_TRUE(Rect(0, 0, 200, 200));  // no edge crosses the pentagon, the diagonal does
  EXPECT_TRUE(Rect(120, 70, 200, 90));
  EXPECT_FALSE(Rect(150, 0, 200, 200));
  EXPECT_FALSE(Rect(90, 70, 110, 90));  // wholly inside: edges only
}

TEST_F(SkeletonCollisionTest, EllipseScansWholePointsInsideTheCellGrid) {
  EXPECT_TRUE(Ellipse(80, 60, 120, 100));
  EXPECT_FALSE(Ellipse(58, 100, 66, 112));  // only the rectangle's empty corner
  // (100, 109) is inside the pentagon and on the ellipse's edge, but past the cell grid's last row
  // (j - trunc(100 - 0.5 - 70) must be below the height 80).
  EXPECT_FALSE(Ellipse(90, 109, 110, 115));
  EXPECT_TRUE(Ellipse(90, 107, 110, 113));
  // Turned or scaled, cells come from the inverse transform: the same ellipse still meets the box.
  const int32_t rect[4] = {80, 60, 120, 100};
  EXPECT_TRUE(a->EllipseCollision(0, 100, 100, 1.5f, 1.5f, 20, rect));
  // A flat ellipse divides by a zero radius: no point counts, nothing breaks.
  EXPECT_FALSE(Ellipse(100, 60, 100, 100));
}

TEST_F(SkeletonCollisionTest, SpriteUsesTheMaskOfTheWrappedSubimage) {
  EXPECT_TRUE(Sprite(kMasked, 0, 95, 75));
  EXPECT_FALSE(Sprite(kMasked, 3, 95, 75));  // 3 wraps to the empty mask 1
  EXPECT_TRUE(Sprite(kMasked, -2, 95, 75));
  EXPECT_FALSE(Sprite(kMasked, 0, 58, 103));  // solid, but only over the empty corner
  g_precise = false;
  EXPECT_TRUE(Sprite(kMasked, 1, 95, 75));  // not precise: the mask is not read
  EXPECT_FALSE(Sprite(nullptr, 0, 95, 75));
  EXPECT_FALSE(Sprite(reinterpret_cast<CSprite*>(0x3000), 0, 95, 75));  // no mask description
}

TEST_F(SkeletonCollisionTest, SkeletonsMeetWhenAnEdgeCrossesNotWhenOneLiesInside) {
  EXPECT_TRUE(a->SkeletonCollision(0, 100, 100, 1, 1, 0, b.get(), 0, 150, 100, 1, 1, 0));
  EXPECT_FALSE(a->SkeletonCollision(0, 100, 100, 1, 1, 0, b.get(), 0, 400, 100, 1, 1, 0));
  // Half size at the same place: the small pentagon lies wholly inside the large one.
  EXPECT_FALSE(a->SkeletonCollision(0, 100, 100, 1, 1, 0, b.get(), 0, 100, 100, 0.5f, 0.5f, 0));
  EXPECT_FALSE(b->SkeletonCollision(0, 100, 100, 0.5f, 0.5f, 0, a.get(), 0, 100, 100, 1, 1, 0));
  EXPECT_FALSE(a->SkeletonCollision(0, 100, 100, 1, 1, 0, nullptr, 0, 100, 100, 1, 1, 0));
}

}  // namespace
