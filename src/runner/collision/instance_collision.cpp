// CInstance collision tests: the integer bounding box first, then the rotated box of rotated-rectangle
// sprites, then, when asked and the shape is precise, the per-pixel test.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/float_to_int.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "runner/collision/collision_line.h"
#include "runner/collision/collision_shape.h"
#include "runner/instance/instance.h"
#include "runner/step/profile_node.h"
#include "skeleton/skeleton_instance.h"

namespace {
// N(v): nearest integer, ties to even.
int N(float v) { return DoubleToInt32(std::nearbyint(static_cast<double>(v))); }

// Instances carrying the marked flag count as gone: each public test except Collision_Skeleton
// returns false for them.
bool Destroyed(const CInstance* inst) { return (inst->m_InstFlags & INSTANCE_FLAG_MARKED) != 0; }

// The collision sprite when it exists and has sub-images, else null (such an instance never collides).
CSprite* CollisionSprite(const CInstance* inst) {
  // A mask index of 0 or more replaces the drawn sprite for collisions.
  CSprite* sprite = Sprite_Data(inst->i_maskindex >= 0 ? inst->i_maskindex : inst->i_spriteindex);
  return sprite != nullptr && sprite->m_numb > 0 ? sprite : nullptr;
}

// Skeleton state where the sprite needs one, its box from the skeleton when it gives one, then a fresh box
// when still dirty.
void Prepare(CInstance* inst) {
  // Every test calls this before reading i_bbox, so the box reflects the instance's current state.
  if (inst->SkeletonAnimation() != nullptr) inst->Compute_SkeletonBoundingBox();
  if ((inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY) != 0) inst->Compute_BoundingBox(true);
}

// The placement of the instance's collision mask for the pixel tests; positions truncated in fast rounding
// mode when `truncate` asks for it, else rounded to the nearest integer.
SpritePlacement Placement(const CInstance* inst, bool truncate) {
  // Truncation applies only in tree mode without the compatibility option; e.g. x 3.7 becomes 3
  // when truncated and 4 when rounded, and 2.5 rounds to 2.
  const bool cut = truncate && option_use_fast_collision && !option_fast_collision_compatibility;
  auto whole = [cut](float v) { return static_cast<float>(cut ? DoubleToInt32(v) : N(v)); };
  return {DoubleToInt32(inst->i_imageindex), whole(inst->i_x),          whole(inst->i_y),
          inst->i_imagescalex,               inst->i_imagescaley,       inst->i_imageangle,
          inst->i_bbox.left,                 inst->i_bbox.top,          inst->i_bbox.right,
          inst->i_bbox.bottom};
}

// The rectangle stage: whether the rectangle's range reaches the box.
bool BoxMeetsRectangle(const InstanceBBox& box, float minX, float minY, float maxX, float maxY) {
  // Box edges are inclusive pixel indices, so the box spans [left, right + 1) in floating point;
  // e.g. box 10..19 meets minX 19.9 but not minX 20.
  return !(minX >= static_cast<float>(box.right) + 1.0f || maxX < static_cast<float>(box.left) ||
           minY >= static_cast<float>(box.bottom) + 1.0f || maxY < static_cast<float>(box.top));
}

// ((d / r)^2, with a zero radius making the term infinite (outside) instead of dividing by zero.
float EllipseTerm(float d, int r) {
  // A zero radius arises when the rounded extent is 1; e.g. u 3 and w 4 give (4 - 3) / 2 = 0 by
  // integer division.
  if (r == 0) return std::numeric_limits<float>::infinity();
  const float q = d / static_cast<float>(r);
  return q * q;
}

bool BoxesOverlap(const InstanceBBox& a, const InstanceBBox& b) {
  // Inclusive on both sides: boxes sharing one pixel, such as right 10 against left 10, overlap.
  return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}
}  // namespace

// Uses the sprite's precise flag, while the rectangle, ellipse and line tests use the instance's
// precise flag.
bool CInstance::Collision_Point(float px, float py, bool precise) {
  Prepare(this);
  // Half-open range: a point at exactly right + 1 or bottom + 1 is outside.
  if (px < static_cast<float>(i_bbox.left) || px >= static_cast<float>(i_bbox.right) + 1.0f ||
      py < static_cast<float>(i_bbox.top) || py >= static_cast<float>(i_bbox.bottom) + 1.0f)
    return false;
  if (Destroyed(this)) return false;
  CSprite* sprite = CollisionSprite(this);
  if (sprite == nullptr) return false;
  // Only rotated-rectangle sprites get the rotated-box stage; for others the integer box has
  // already decided.
  if (sprite->m_rotatedRectangle && !sa_checkCollisionPoint(getPoints(this, sprite), px, py)) return false;
  if (!precise || !sprite->m_preciseCollision) return true;
  if (m_pSkeletonAnimation != nullptr)
    return m_pSkeletonAnimation->PointCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley,
                                                i_imageangle, px, py);
  // The point is rounded to the nearest pixel, and the position is rounded, never truncated, for
  // this test.
  return sprite->PreciseCollisionPoint(Placement(this, false), N(px), N(py));
}

bool CInstance::Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise) {
  Prepare(this);
  const float minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);
  if (!BoxMeetsRectangle(i_bbox, minX, minY, maxX, maxY) || Destroyed(this)) return false;
  CSprite* sprite = CollisionSprite(this);
  if (sprite == nullptr) return false;
  if (sprite->m_rotatedRectangle) {
    // The corners are in cyclic order whatever the order of x1/x2 and y1/y2, which describe the
    // same rectangle either way.
    const SAShape rect{{x1, x2, x2, x1}, {y1, y1, y2, y2}};
    if (!sa_checkCollision(getPoints(this, sprite), rect)) return false;
  }
  // Stops after the cheap stages unless precision is asked for and the instance carries its
  // precise flag.
  if (!precise || (m_InstFlags & INSTANCE_FLAG_PRECISE) == 0) return true;
  if (m_pSkeletonAnimation != nullptr)
    return m_pSkeletonAnimation->RectangleCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley,
                                                    i_imageangle, static_cast<float>(N(minX)),
                                                    static_cast<float>(N(minY)), static_cast<float>(N(maxX)),
                                                    static_cast<float>(N(maxY)));
  // The pixel rectangle uses rounded corners; e.g. 2.5..7.5 becomes 2..8 under ties to even.
  return sprite->PreciseCollisionRectangle(Placement(this, false), N(minX), N(minY), N(maxX), N(maxY));
}

bool CInstance::Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise) {
  // An ellipse whose rounded width or height is zero is tested as a rectangle; e.g. x1 3.4 and x2
  // 2.6 both round to 3.
  if (N(x1) == N(x2) || N(y1) == N(y2)) return Collision_Rectangle(x1, y1, x2, y2, precise);
  Prepare(this);
  const float minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);
  if (!BoxMeetsRectangle(i_bbox, minX, minY, maxX, maxY) || Destroyed(this)) return false;
  CSprite* sprite = CollisionSprite(this);
  if (sprite == nullptr) return false;
  const int u = N(minX), v = N(minY), w = N(maxX), z = N(maxY);
  const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
  const float left = static_cast<float>(i_bbox.left), right = static_cast<float>(i_bbox.right);
  const float top = static_cast<float>(i_bbox.top), bottom = static_cast<float>(i_bbox.bottom);
  // The corner shortcut runs only when the centre is off the box on both axes.
  if ((cx > right || cx < left) && (cy < top || cy > bottom)) {
    // The centre lies off a corner of the box: no collision when all four corners are outside the ellipse.
    const int hx = (w + u) / 2, rx = (w - u) / 2, hy = (z + v) / 2, ry = (z - v) / 2;
    const float cornersX[4] = {left, right, right, left}, cornersY[4] = {top, top, bottom, bottom};
    bool allOutside = true;
    // Stops at the first corner inside, and a sum of exactly 1 counts as inside; e.g. u 0, w 10, v
    // 0, z 10 give centre (5, 5) and radii 5, so corner (10, 10) sums 1 + 1 = 2 and is outside.
    for (int i = 0; i < 4 && allOutside; ++i)
      allOutside = EllipseTerm(cornersX[i] - static_cast<float>(hx), rx) + EllipseTerm(cornersY[i] - static_cast<float>(hy), ry) > 1.0f;
    if (allOutside) return false;
  }
  // The radii here come from the unrounded extents, while the corner shortcut used the rounded,
  // integer-halved ones.
  if (sprite->m_rotatedRectangle &&
      !sa_checkCollisionEllipse(getPoints(this, sprite), cx, cy, std::fabs(x1 - x2) / 2.0f, std::fabs(y2 - y1) / 2.0f))
    return false;
  if (!precise || (m_InstFlags & INSTANCE_FLAG_PRECISE) == 0) return true;
  if (m_pSkeletonAnimation != nullptr) {
    // The skeleton receives the rounded rectangle as left, top, right, bottom.
    const int32_t rect[4] = {u, v, w, z};
    return m_pSkeletonAnimation->EllipseCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley,
                                                  i_imageangle, rect);
  }
  return sprite->PreciseCollisionEllipse(Placement(this, false), u, v, w, z);
}

bool CInstance::Collision_Line(float x1, float y1, float x2, float y2, bool precise) {
  Prepare(this);
  // The segment's bounding rectangle is tested first; clipping then drops a segment whose part in
  // the box columns passes entirely above or below.
  if (!BoxMeetsRectangle(i_bbox, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
    return false;
  CollisionSegment segment = ClipSegmentToBox(i_bbox, x1, y1, x2, y2);
  if (!segment.meets || Destroyed(this)) return false;
  CSprite* sprite = CollisionSprite(this);
  if (sprite == nullptr) return false;
  // The rotated-box and pixel stages get the clipped ends, not the caller's ends.
  if (sprite->m_rotatedRectangle &&
      !sa_checkCollisionLine(getPoints(this, sprite), segment.xL, segment.yL, segment.xR, segment.yR))
    return false;
  if (!precise || (m_InstFlags & INSTANCE_FLAG_PRECISE) == 0) return true;
  if (m_pSkeletonAnimation != nullptr)
    return m_pSkeletonAnimation->LineCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley,
                                               i_imageangle, static_cast<float>(N(segment.xL)),
                                               static_cast<float>(N(segment.yL)), static_cast<float>(N(segment.xR)),
                                               static_cast<float>(N(segment.yR)));
  // The clipped ends are rounded to whole pixels for the pixel test.
  return sprite->PreciseCollisionLine(Placement(this, false), N(segment.xL), N(segment.yL), N(segment.xR),
                                      N(segment.yR));
}

// Unlike the shape tests, this test gives the pixel test truncated positions in fast mode.
bool CInstance::Collision_Instance(CInstance* other, bool precise) {
  ProfileNode node(PROFILE_ENGINE, PROFILE_COLLISION_INSTANCE);
  // An instance never collides with itself, and a marked instance on either side ends the test
  // before any box work.
  if (other == this || Destroyed(this) || Destroyed(other)) return false;
  // Both accessors run before m_pSkeletonAnimation is read on either side.
  SkeletonAnimation();
  other->SkeletonAnimation();
  // A skeleton without a mask uses the skeleton test; when only the other instance qualifies, the
  // roles swap so that the skeleton side runs Collision_Skeleton.
  if (m_pSkeletonAnimation != nullptr && i_maskindex < 0) return Collision_Skeleton(other, precise);
  if (other->m_pSkeletonAnimation != nullptr && other->i_maskindex < 0) return other->Collision_Skeleton(this, precise);
  Prepare(this);
  Prepare(other);
  if (!BoxesOverlap(i_bbox, other->i_bbox)) return false;
  CSprite* mine = CollisionSprite(this);
  CSprite* theirs = CollisionSprite(other);
  if (mine == nullptr || theirs == nullptr) return false;
  const bool anyPrecise = mine->m_preciseCollision || theirs->m_preciseCollision;
  // Two plain boxes that overlap collide unless precision is asked for and either sprite is
  // precise.
  if (!mine->m_rotatedRectangle && !theirs->m_rotatedRectangle && (!precise || !anyPrecise)) return true;
  // Both rotated boxes must intersect before any pixel work.
  if (!sa_checkCollision(getPoints(this, mine), getPoints(other, theirs))) return false;
  if (!precise || !anyPrecise) return true;
  // The pixel test runs when either sprite is precise.
  return CSprite::PreciseCollision(mine, Placement(this, true), theirs, Placement(other, true));
}

// The marked check is left to Collision_Instance, which calls this with the skeleton side as this.
bool CInstance::Collision_Skeleton(CInstance* other, bool precise) {
  SkeletonAnimation();
  other->SkeletonAnimation();
  Prepare(this);
  Prepare(other);
  if (!BoxesOverlap(i_bbox, other->i_bbox)) return false;
  CSprite* theirs = CollisionSprite(other);
  // Without a precise request, a collision sprite on the other side is enough once the boxes
  // overlap.
  if (theirs == nullptr || !precise) return theirs != nullptr;
  // This side's precision comes from its drawn sprite, since it reached here with no mask.
  CSprite* mine = Sprite_Data(i_spriteindex);
  if ((mine == nullptr || !mine->m_preciseCollision) && !theirs->m_preciseCollision) return true;
  CSkeletonInstance* skeleton = m_pSkeletonAnimation;
  // Without a skeleton on this side, the box test decides.
  if (skeleton == nullptr) return true;
  // Two skeletons are tested against each other; otherwise the other side's sprite is tested
  // within its box.
  if (other->m_pSkeletonAnimation != nullptr)
    return skeleton->SkeletonCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle,
                                       other->m_pSkeletonAnimation, other->GetImageIndex(), other->i_x,
                                       other->i_y, other->i_imagescalex, other->i_imagescaley,
                                       other->i_imageangle);
  // The other instance's box is passed as left, top, right, bottom.
  const int32_t rect[4] = {other->i_bbox.left, other->i_bbox.top, other->i_bbox.right, other->i_bbox.bottom};
  return skeleton->SpriteCollision(GetImageIndex(), i_x, i_y, i_imagescalex, i_imagescaley, i_imageangle, theirs,
                                   rect, DoubleToInt32(other->GetImageIndex()), other->i_x, other->i_y,
                                   other->i_imagescalex, other->i_imagescaley, other->i_imageangle);
}
