// The collision tests of an instance's skeleton: each poses the state without an instance, then tests the
// world polygons of its bounding-box attachments.
#include <algorithm>
#include <cmath>

#include "core/float_to_int.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_instance.h"

namespace {

// Multiplying an angle in degrees by this gives radians with the sign flipped, which is the form
// the sines and cosines below are taken of.
constexpr float kDegreesToNegativeRadians = -0.017453292f;

// The posed bounds, none when the state has no skeleton.
spSkeletonBounds* Posed(CSkeletonInstance* state, float frame, float x, float y, float xscale, float yscale,
                        float angle) {
  // Without a skeleton or bounds nothing is posed, and every caller below reads the null as no
  // collision.
  if (state->m_pSkeleton == nullptr || state->m_pBounds == nullptr) return nullptr;
  // No instance and no sprite are passed, so the pose runs apart from any object. The bounds are
  // read only after it, so their polygons and box match this pose.
  state->SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
  return state->m_pBounds;
}

// The whole-number scan range of [low, high] against the bounds' [min, max], both taken as floats and
// truncated.
void ScanRange(int low, int high, float min, float max, int* from, int* to) {
  *from = DoubleToInt32(std::max(static_cast<float>(low), min));
  *to = DoubleToInt32(std::min(static_cast<float>(high), max));
}

// Whether the whole point (i, j) lies in the cell grid of the bounds' box as placed by the skeleton's
// transform.
bool InCell(const spSkeletonBounds* bounds, float x, float y, float xscale, float yscale, float angle, int i,
            int j) {
  // w and h are the world box's size. dx and dy are the skeleton origin's offset from the box
  // corner, so x - dx and y - dy give back minX and minY.
  const float w = bounds->maxX - bounds->minX, h = bounds->maxY - bounds->minY;
  const float dx = x - bounds->minX, dy = y - bounds->minY;
  const float fi = static_cast<float>(i), fj = static_cast<float>(j);
  // With unit scale and an angle under 0.0001 the point is only shifted: i is taken against minX -
  // 0.5 as converted by DoubleToInt32, and j likewise against minY - 0.5.
  if (xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f) {
    const float ci = fi - static_cast<float>(DoubleToInt32(x - 0.5f - dx));
    const float cj = fj - static_cast<float>(DoubleToInt32(y - 0.5f - dy));
    return ci >= 0.0f && ci < w && cj >= 0.0f && cj < h;
  }
  // Otherwise (i, j) is taken relative to (x, y) and turned by the negated angle. It is then
  // divided by each scale, moved by dx and dy and floored to a cell, which must lie in [0, w) by
  // [0, h).
  const float t = angle * kDegreesToNegativeRadians;
  const float s = std::sin(t), c = std::cos(t);
  const float ci = std::floor(((fj - y) * s + (fi - x) * c) / xscale + dx);
  const float cj = std::floor(((fj - y) * c - (fi - x) * s) / yscale + dy);
  return ci >= 0.0f && ci < w && cj >= 0.0f && cj < h;
}

}  // namespace

bool CSkeletonInstance::PointCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                                       float px, float py) {
  const spSkeletonBounds* bounds = Posed(this, frame, x, y, xscale, yscale, angle);
  // A hit is any bounding-box polygon that the point falls in.
  return bounds != nullptr && spSkeletonBounds_containsPoint(bounds, px, py) != nullptr;
}

bool CSkeletonInstance::LineCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                                      float x1, float y1, float x2, float y2) {
  const spSkeletonBounds* bounds = Posed(this, frame, x, y, xscale, yscale, angle);
  return bounds != nullptr && spSkeletonBounds_intersectsSegment(bounds, x1, y1, x2, y2) != nullptr;
}

bool CSkeletonInstance::RectangleCollision(float frame, float x, float y, float xscale, float yscale,
                                           float angle, float x1, float y1, float x2, float y2) {
  const spSkeletonBounds* bounds = Posed(this, frame, x, y, xscale, yscale, angle);
  if (bounds == nullptr) return false;
  // The diagonal first, so that a rectangle holding the whole skeleton in its middle can still be met.
  const float segments[5][4] = {
      {x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
  // The first of the five segments to meet a polygon ends the test.
  for (const auto& s : segments)
    if (spSkeletonBounds_intersectsSegment(bounds, s[0], s[1], s[2], s[3]) != nullptr) return true;
  return false;
}

bool CSkeletonInstance::EllipseCollision(float frame, float x, float y, float xscale, float yscale,
                                         float angle, const int32_t rect[4]) {
  const spSkeletonBounds* bounds = Posed(this, frame, x, y, xscale, yscale, angle);
  if (bounds == nullptr) return false;
  // The rect is read as left, top, right, bottom.
  const int left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
  // Centre and radii use integer halving: left 0 and right 5 give cx 2 and rx 2, and a width of 1
  // gives a radius of 0.
  const float cx = static_cast<float>((left + right) / 2), cy = static_cast<float>((top + bottom) / 2);
  const float rx = static_cast<float>((right - left) / 2), ry = static_cast<float>((bottom - top) / 2);
  int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  // Only the overlap with the bounds' box is scanned. Where they miss, for example left 0 and
  // right 10 against a box from 20 to 30, from is 20 and to is 10, so the loops run zero times.
  ScanRange(left, right, bounds->minX, bounds->maxX, &i0, &i1);
  ScanRange(top, bottom, bounds->minY, bounds->maxY, &j0, &j1);
  for (int i = i0; i <= i1; ++i) {
    for (int j = j0; j <= j1; ++j) {
      const float ex = (static_cast<float>(i) - cx) / rx, ey = (static_cast<float>(j) - cy) / ry;
      // For example, cx 10, rx 4 and i 12 on the centre row give ex 0.5 and a sum of 0.25, which
      // is inside. The negated form also skips the NaN or infinity that a zero radius yields.
      if (!(ex * ex + ey * ey <= 1.0f)) continue;
      if (!InCell(bounds, x, y, xscale, yscale, angle, i, j)) continue;
      if (spSkeletonBounds_containsPoint(bounds, static_cast<float>(i), static_cast<float>(j)) != nullptr)
        return true;
    }
  }
  return false;
}

bool CSkeletonInstance::SpriteCollision(float frame, float x, float y, float xscale, float yscale,
                                        float angle, CSprite* sprite, const int32_t rect[4], int subimage,
                                        float sx, float sy, float sxscale, float syscale, float sangle) {
  SkeletonSpriteMask mask;
  // No sprite, no mask from the hook, or a mask with no frames means no collision, and this is
  // checked before the skeleton is posed.
  if (sprite == nullptr || !g_SkeletonInstanceHooks.spriteMask(sprite, subimage, &mask) || mask.frames <= 0)
    return false;
  const spSkeletonBounds* bounds = Posed(this, frame, x, y, xscale, yscale, angle);
  if (bounds == nullptr || bounds->count == 0) return false;
  int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  ScanRange(rect[0], rect[2], bounds->minX, bounds->maxX, &i0, &i1);
  ScanRange(rect[1], rect[3], bounds->minY, bounds->maxY, &j0, &j1);
  const float t = sangle * kDegreesToNegativeRadians;
  const float s = std::sin(t), c = std::cos(t);
  for (int i = i0; i <= i1; ++i) {
    for (int j = j0; j <= j1; ++j) {
      const float fi = static_cast<float>(i), fj = static_cast<float>(j);
      // Each world pixel is mapped into the sprite's mask: it is taken relative to (sx, sy),
      // turned by the negated sprite angle, divided by the sprite's scales and offset by the mask
      // origin.
      const int mx =
          DoubleToInt32(static_cast<float>(mask.xOrigin) + ((fj - sy) * s + (fi - sx) * c) / sxscale);
      const int my =
          DoubleToInt32(static_cast<float>(mask.yOrigin) + ((fj - sy) * c - (fi - sx) * s) / syscale);
      if (mx < 0 || mx >= mask.width || my < 0 || my >= mask.height) continue;
      // For a precise mask the row-major byte at mx + my * width must be non-zero. Otherwise any
      // pixel inside the mask rectangle counts.
      if (mask.precise && mask.mask != nullptr && mask.mask[mx + my * mask.width] == 0) continue;
      if (spSkeletonBounds_containsPoint(bounds, fi, fj) != nullptr) return true;
    }
  }
  return false;
}

bool CSkeletonInstance::SkeletonCollision(float frame, float x, float y, float xscale, float yscale,
                                          float angle, CSkeletonInstance* other, float otherFrame, float ox,
                                          float oy, float oxscale, float oyscale, float oangle) {
  if (other == nullptr) return false;
  const spSkeletonBounds* mine = Posed(this, frame, x, y, xscale, yscale, angle);
  // The other skeleton is posed with its own frame and transform, so both bounds hold world
  // polygons for the same test.
  const spSkeletonBounds* theirs = Posed(other, otherFrame, ox, oy, oxscale, oyscale, oangle);
  if (mine == nullptr || theirs == nullptr) return false;
  // Edges only: a polygon lying wholly inside the other is not met.
  return spSkeletonBounds_anyEdge(theirs, [mine](float x1, float y1, float x2, float y2) {
    return spSkeletonBounds_intersectsSegment(mine, x1, y1, x2, y2) != nullptr;
  });
}
