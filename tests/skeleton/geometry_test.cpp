/*
 * Checks skeleton bounds, point and segment tests on polygons, triangulation with convex
 * decomposition, and triangle clipping on small hand-built shapes. ShapeRig hangs one clipping or
 * bounding box attachment with given local vertices on a single root-bone slot, so bounds and
 * clipping run through a real slot and skeleton. Each test creates and disposes its own objects.
 * The degenerate cases check only that results stay finite and that every index names an existing
 * vertex.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "skeleton/extension.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_clipping.h"
#include "skeleton/triangulator.h"
#include "skeleton_test_support.h"

namespace {

using GeometryTest = SkeletonTest;

// Returns a new array that the caller must release with spFloatArray_dispose; it is created empty
// and then filled from values.
spFloatArray* Floats(std::vector<float> values) {
  spFloatArray* array = spFloatArray_create(0);
  spFloatArray_addAllValues(array, values.data(), 0, static_cast<int>(values.size()));
  return array;
}

// Copies the first size items into ints, so gtest can compare and print the whole list at once.
std::vector<int> Items(const spShortArray* array) { return std::vector<int>(array->items, array->items + array->size); }

// A skeleton with one slot on the root showing a clipping (or bounding box) attachment with these vertices.
class ShapeRig {
 public:
  // The skeleton is built from builder_'s data, which stays alive as a member until after the
  // destructor body disposes the skeleton.
  ShapeRig(spAttachmentType type, std::vector<float> vertices) {
    builder_.Bone("root");
    builder_.Slot("s", "root");
    skeleton_ = spSkeleton_create(builder_.data());
    // The root's world transform is set here, so the rig's skeleton is ready to be used for bounds
    // or clipping as soon as it is constructed.
    spSkeleton_updateWorldTransform(skeleton_);
    spVertexAttachment* v;
    if (type == SP_ATTACHMENT_CLIPPING) {
      clip_ = spClippingAttachment_create("clip");
      v = &clip_->super;
    } else {
      box_ = spBoundingBoxAttachment_create("box");
      v = &box_->super;
    }
    // Setting verticesCount equal to worldVerticesLength and leaving bones unset gives plain local
    // x,y pairs; 8 floats mean 4 points.
    v->verticesCount = v->worldVerticesLength = static_cast<int>(vertices.size());
    v->vertices = SP_MALLOC(float, vertices.size());
    memcpy(v->vertices, vertices.data(), sizeof(float) * vertices.size());
    // The slot only points at the attachment; the destructor disposes the skeleton first and then
    // the attachment the rig created.
    skeleton_->slots[0]->attachment = &v->super;
  }
  ~ShapeRig() {
    spSkeleton_dispose(skeleton_);
    if (clip_) spAttachment_dispose(&clip_->super.super);
    if (box_) spAttachment_dispose(&box_->super.super);
  }
  spSkeleton* skeleton() { return skeleton_; }
  spSlot* slot() { return skeleton_->slots[0]; }
  spClippingAttachment* clip() { return clip_; }
  spBoundingBoxAttachment* box() { return box_; }

 private:
  DataBuilder builder_;
  spSkeleton* skeleton_;
  spClippingAttachment* clip_ = nullptr;
  spBoundingBoxAttachment* box_ = nullptr;
};

}  // namespace

TEST_F(GeometryTest, BoundsWithoutBoxesAreEmpty) {
  DataBuilder builder;
  builder.Bone("root");
  builder.Slot("s", "root");
  spSkeleton* skeleton = spSkeleton_create(builder.data());
  spSkeletonBounds* bounds = spSkeletonBounds_create();
  spSkeletonBounds_update(bounds, skeleton, 1);
  EXPECT_EQ(bounds->count, 0);
  // With no boxes the extents keep their starting values, min 2^31 and max -2^31, so min exceeds
  // max and no point falls in the AABB.
  EXPECT_EQ(bounds->minX, 2147483648.0f);
  EXPECT_EQ(bounds->minY, 2147483648.0f);
  EXPECT_EQ(bounds->maxX, -2147483648.0f);
  EXPECT_EQ(bounds->maxY, -2147483648.0f);
  EXPECT_FALSE(spSkeletonBounds_aabbContainsPoint(bounds, 0, 0));
  EXPECT_EQ(spSkeletonBounds_containsPoint(bounds, 0, 0), nullptr);
  spSkeletonBounds_dispose(bounds);
  spSkeleton_dispose(skeleton);
}

TEST_F(GeometryTest, BoundsPolygonsPointsAndSegments) {
  // The local square 0..10 moves to x 100..110, y 0..10 once the skeleton's x is 100 and world
  // transforms are updated.
  ShapeRig rig(SP_ATTACHMENT_BOUNDING_BOX, {0, 0, 0, 10, 10, 10, 10, 0});
  rig.skeleton()->x = 100;
  spSkeleton_updateWorldTransform(rig.skeleton());
  spSkeletonBounds* bounds = spSkeletonBounds_create();
  spSkeletonBounds_update(bounds, rig.skeleton(), 1);
  ASSERT_EQ(bounds->count, 1);
  EXPECT_EQ(bounds->minX, 100);
  EXPECT_EQ(bounds->maxY, 10);
  spPolygon* polygon = spSkeletonBounds_getPolygon(bounds, rig.box());
  ASSERT_NE(polygon, nullptr);

  struct PointCase {
    float x, y;
    int inside;
  } points[] = {
      {105, 5, 1}, {105, 0, 0},   // level with the bottom edge: half open, outside
      {105, 10, 1},               // level with the top edge: inside
      {99, 5, 0},  {111, 5, 0},
  };
  // The polygon test returns 0 or 1, and the bounds test returns the matching box or null for the
  // same point.
  for (const PointCase& c : points) {
    EXPECT_EQ(spPolygon_containsPoint(polygon, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(spSkeletonBounds_containsPoint(bounds, c.x, c.y), c.inside ? rig.box() : nullptr);
  }
  struct SegmentCase {
    float x1, y1, x2, y2;
    int hits;
  } segments[] = {
      {110, 5, 120, 5, 1},    // touches the right edge at its end point
      {90, 5, 120, 5, 1},     // crosses
      {102, 2, 108, 8, 0},    // wholly inside meets no edge
      {90, 20, 120, 20, 0},   // passes above
      {102, 10, 108, 10, 0},  // along the top edge (parallel edges never intersect)
  };
  for (const SegmentCase& c : segments) {
    EXPECT_EQ(spPolygon_intersectsSegment(polygon, c.x1, c.y1, c.x2, c.y2), c.hits) << c.x1 << "," << c.y1;
    EXPECT_EQ(spSkeletonBounds_intersectsSegment(bounds, c.x1, c.y1, c.x2, c.y2) != nullptr, c.hits != 0);
  }
  // (100, 0) is a corner; the AABB test counts its edges as inside, unlike the polygon test at
  // (105, 0).
  EXPECT_TRUE(spSkeletonBounds_aabbContainsPoint(bounds, 100, 0));
  // A segment at y 5 to 6 crosses the AABB's y 0..10; one at y -5 to -1 stays below minY 0.
  EXPECT_TRUE(spSkeletonBounds_aabbIntersectsSegment(bounds, 90, 5, 120, 6));
  EXPECT_FALSE(spSkeletonBounds_aabbIntersectsSegment(bounds, 90, -5, 120, -1));
  // other is a copy of bounds' extents. Its pointer fields are cleared, so disposing other does
  // not reach the polygons and boxes bounds still uses.
  spSkeletonBounds* other = spSkeletonBounds_create();
  *other = *bounds;
  other->polygons = nullptr;
  other->boundingBoxes = nullptr;
  other->capacity = 0;
  EXPECT_TRUE(spSkeletonBounds_aabbIntersectsSkeleton(bounds, other));
  // Moving other's x range to 110..120 makes it touch bounds' maxX 110 only at the edge, which the
  // AABB overlap test treats as no overlap.
  other->minX = 110;
  other->maxX = 120;
  EXPECT_FALSE(spSkeletonBounds_aabbIntersectsSkeleton(bounds, other));
  spSkeletonBounds_dispose(other);

  // Polygons are reused: a second update with the box hidden keeps them but counts none.
  spPolygon* kept = bounds->polygons[0];
  rig.slot()->attachment = nullptr;
  spSkeletonBounds_update(bounds, rig.skeleton(), 0);
  EXPECT_EQ(bounds->count, 0);
  EXPECT_EQ(bounds->polygons[0], kept);
  spSkeletonBounds_dispose(bounds);
}

TEST_F(GeometryTest, TriangulateAndDecomposeTheSquareAndTheLShape) {
  spTriangulator* triangulator = spTriangulator_create();
  spFloatArray* square = Floats({0, 0, 0, 1, 1, 1, 1, 0});
  // The square splits along the diagonal from 3 to 1 into two triangles, which merge back into one
  // convex polygon of 4 points (8 floats).
  EXPECT_EQ(Items(spTriangulator_triangulate(triangulator, square)), (std::vector<int>{3, 0, 1, 3, 1, 2}));
  spArrayFloatArray* convex = spTriangulator_decompose(triangulator, square, triangulator->triangles);
  ASSERT_EQ(convex->size, 1);
  EXPECT_EQ(convex->items[0]->size, 8);

  // The L shape is concave at (1, 1), so its four triangles merge into two convex quads, each of 8
  // floats.
  spFloatArray* hexagon = Floats({0, 0, 0, 2, 1, 2, 1, 1, 2, 1, 2, 0});
  EXPECT_EQ(Items(spTriangulator_triangulate(triangulator, hexagon)),
            (std::vector<int>{0, 1, 2, 0, 2, 3, 5, 0, 3, 5, 3, 4}));
  convex = spTriangulator_decompose(triangulator, hexagon, triangulator->triangles);
  ASSERT_EQ(convex->size, 2);
  EXPECT_EQ(convex->items[0]->size, 8);
  EXPECT_EQ(convex->items[1]->size, 8);

  // Degenerate input ends and stays in bounds.
  const std::vector<std::vector<float>> degenerate = {
      {}, {1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4},
      {0, 0, 2, 2, 0, 2, 2, 0},  // self-crossing
      {0, 0, NAN, 1, 1, INFINITY, 1, 0, 5, -5},
  };
  for (const std::vector<float>& points : degenerate) {
    spFloatArray* polygon = Floats(points);
    spShortArray* triangles = spTriangulator_triangulate(triangulator, polygon);
    // Indices count points, not floats: the 2-float input allows only index 0, and the empty input
    // allows none.
    for (int i = 0; i < triangles->size; ++i) EXPECT_LT(triangles->items[i], static_cast<int>(points.size() / 2));
    // The decomposition result is not checked; the call only has to return.
    spTriangulator_decompose(triangulator, polygon, triangles);
    spFloatArray_dispose(polygon);
  }
  // Triangles naming vertices outside the polygon are skipped.
  spShortArray* bad = spShortArray_create(3);
  // Indices 9 and -1 fall outside the 4-point square, so both triangles are dropped and the result
  // is empty.
  int16_t indices[] = {0, 1, 9, -1, 0, 1};
  spShortArray_addAllValues(bad, indices, 0, 6);
  EXPECT_EQ(spTriangulator_decompose(triangulator, square, bad)->size, 0);
  spShortArray_dispose(bad);
  spFloatArray_dispose(square);
  spFloatArray_dispose(hexagon);
  spTriangulator_dispose(triangulator);
}

TEST_F(GeometryTest, ClippingPassesInsideTrianglesAndCutsCrossingOnes) {
  // Counter-clockwise square (positive area): reversed to clockwise.
  ShapeRig rig(SP_ATTACHMENT_CLIPPING, {0, 0, 10, 0, 10, 10, 0, 10});
  spSkeletonClipping* clipping = spSkeletonClipping_create();
  // clipStart returns 1 when it opens a clip from this attachment.
  EXPECT_EQ(spSkeletonClipping_clipStart(clipping, rig.slot(), rig.clip()), 1);
  EXPECT_TRUE(spSkeletonClipping_isClipping(clipping));
  const float reversed[8] = {0, 10, 10, 10, 10, 0, 0, 0};
  ASSERT_EQ(clipping->clippingPolygon->size, 8);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(clipping->clippingPolygon->items[i], reversed[i], 1e-5) << i;
  // A second start while clipping keeps the active clip.
  EXPECT_EQ(spSkeletonClipping_clipStart(clipping, rig.slot(), rig.clip()), 0);
  EXPECT_EQ(clipping->clipAttachment, rig.clip());

  float inside[] = {1, 1, 5, 9, 9, 1};
  float insideUVs[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  uint16_t triangle[] = {0, 1, 2};
  // A triangle wholly inside comes through unchanged, with the same vertices and uvs under three
  // indices.
  spSkeletonClipping_clipTriangles(clipping, inside, 6, triangle, 3, insideUVs, 2);
  ASSERT_EQ(clipping->clippedVertices->size, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(clipping->clippedVertices->items[i], inside[i]);
    EXPECT_EQ(clipping->clippedUVs->items[i], insideUVs[i]);
  }
  EXPECT_EQ(clipping->clippedTriangles->size, 3);

  // One corner beyond the right edge: four points, two fan triangles, uvs from the corners.
  float crossing[] = {2, 2, 2, 8, 14, 5};
  float uvs[] = {0, 0, 0, 1, 1, 0.5f};
  // The output sizes show that each clipTriangles call replaces the earlier result; the inside
  // triangle's 6 floats are no longer present.
  spSkeletonClipping_clipTriangles(clipping, crossing, 6, triangle, 3, uvs, 2);
  ASSERT_EQ(clipping->clippedVertices->size, 8);
  ASSERT_EQ(clipping->clippedTriangles->size, 6);
  const uint16_t fan[] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(clipping->clippedTriangles->items[i], fan[i]);
  for (int i = 0; i < 8; i += 2) {
    float x = clipping->clippedVertices->items[i], y = clipping->clippedVertices->items[i + 1];
    EXPECT_LE(x, 10 + 1e-4);
    // The uv is an affine function of the position on this triangle: u = (x - 2) / 12.
    EXPECT_NEAR(clipping->clippedUVs->items[i], (x - 2) / 12, 1e-5) << x << "," << y;
  }
  // The edge from (2,2) to (14,5) meets x = 10 at y = 4, and the edge from (2,8) to (14,5) meets
  // it at y = 6; both cut points have u = 8/12.
  bool sawCut = false;
  for (int i = 0; i < 8; i += 2)
    if (std::fabs(clipping->clippedVertices->items[i] - 10) < 1e-4) sawCut = true;
  EXPECT_TRUE(sawCut);

  spSkeletonClipping_clipEnd(clipping, rig.slot());  // not the end slot: still clipping
  EXPECT_TRUE(spSkeletonClipping_isClipping(clipping));
  // clipEnd2 ends clipping whatever the slot and empties the clipped output.
  spSkeletonClipping_clipEnd2(clipping);
  EXPECT_FALSE(spSkeletonClipping_isClipping(clipping));
  EXPECT_EQ(clipping->clippedVertices->size, 0);
  spSkeletonClipping_dispose(clipping);
}

TEST_F(GeometryTest, DegenerateClippingStaysFiniteAndInBounds) {
  // Every clip is paired with every triangle, including clips that give a degenerate polygon, such
  // as two points or collinear points.
  const std::vector<std::vector<float>> clips = {
      {0, 0, 10, 0, 10, 10, 0, 10},
      {0, 0, 0, 0, 10, 10, 10, 10, 0, 10},        // repeated points
      {0, 0, 5, 5, 10, 10},                       // collinear
      {0, 0, 10, 10, 0, 10, 10, 0},               // self-crossing
      {0, 0, 10, 0},                              // two points
  };
  const std::vector<std::vector<float>> triangles = {
      {0, 0, 10, 0, 5, 5},       // an edge along the clip's edge
      {-5, 0, 15, 0, 5, 10},     // an edge on the clip's line, crossing it
      {1, 1, 1, 1, 1, 1},        // a point
      {0, 5, 20, 5, 40, 5},      // collinear, crossing
      {-1e30f, 5, 1e30f, 5, 5, 1e30f},
  };
  for (const auto& clipVertices : clips) {
    ShapeRig rig(SP_ATTACHMENT_CLIPPING, clipVertices);
    spSkeletonClipping* clipping = spSkeletonClipping_create();
    spSkeletonClipping_clipStart(clipping, rig.slot(), rig.clip());
    for (const auto& t : triangles) {
      std::vector<float> vertices = t, uvs = {0, 0, 1, 0, 0, 1};
      uint16_t indices[] = {0, 1, 2, 0, 2, 7};  // the second triangle names a vertex past the end
      // Only finiteness and index range are checked after each call, not the shape of the result.
      spSkeletonClipping_clipTriangles(clipping, vertices.data(), 6, indices, 6, uvs.data(), 2);
      for (int i = 0; i < clipping->clippedVertices->size; ++i)
        EXPECT_TRUE(std::isfinite(clipping->clippedVertices->items[i])) << i;
      for (int i = 0; i < clipping->clippedTriangles->size; ++i)
        EXPECT_LT(clipping->clippedTriangles->items[i] * 2, clipping->clippedVertices->size);
    }
    // clipEnd2 closes the clip before the clipper is disposed and the rig goes out of scope.
    spSkeletonClipping_clipEnd2(clipping);
    spSkeletonClipping_dispose(clipping);
  }
}
