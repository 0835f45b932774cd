/*
 * Builds IK constraints bound to skeleton bones and solves them. apply chooses the one-bone or
 * two-bone solver by bone count and passes the target bone's world position. A chain of any other
 * length is left untouched. Both solvers first refresh a bone's applied local values when they are
 * marked invalid. They then move the target into the parent's local frame and write the result
 * through spBone_updateWorldTransformWith, blended by alpha.
 */
#include "skeleton/ik_constraint.h"

#include <cmath>

#include "skeleton/extension.h"
#include "skeleton/skeleton.h"

spIkConstraint* spIkConstraint_create(spIkConstraintData* data, const spSkeleton* skeleton) {
  spIkConstraint* self = SP_NEW(spIkConstraint);
  self->data = data;
  self->bendDirection = data->bendDirection;
  self->compress = data->compress;
  self->stretch = data->stretch;
  self->mix = data->mix;
  self->bonesCount = data->bonesCount;
  // The constraint keeps its own array of skeleton bones matching the data's bone records.
  // Disposal frees that array but not the bones.
  self->bones = _spSkeleton_findBones(skeleton, data->bones, data->bonesCount);
  self->target = spSkeleton_findBone(skeleton, data->target->name);
  return self;
}

void spIkConstraint_dispose(spIkConstraint* self) {
  SP_FREE(self->bones);
  SP_FREE(self);
}

void spIkConstraint_apply(spIkConstraint* self) {
  if (self->bonesCount == 1) {
    spIkConstraint_apply1(self->bones[0], self->target->worldX, self->target->worldY, self->compress, self->stretch,
                          self->data->uniform, self->mix);
  } else if (self->bonesCount == 2) {
    spIkConstraint_apply2(self->bones[0], self->bones[1], self->target->worldX, self->target->worldY,
                          self->bendDirection, self->stretch, self->mix);
  }
}

namespace {

// The world frame a bone's local values live in: its parent's world transform, or for a root bone the
// skeleton's own frame (scale and position), so IK on a root bone reads no missing parent.
struct Frame {
  float a, b, c, d, worldX, worldY;
};

Frame ParentFrame(const spBone* bone) {
  if (const spBone* parent = bone->parent) return {parent->a, parent->b, parent->c, parent->d, parent->worldX, parent->worldY};
  const spSkeleton* skeleton = bone->skeleton;
  float sy = spBone_isYDown() ? -skeleton->scaleY : skeleton->scaleY;
  return {skeleton->scaleX, 0, 0, sy, skeleton->x, skeleton->y};
}

// Brings an angle in degrees into -180..180 (NaN is moved like a value below -180).
float WrapHalfTurn(float r) {
  if (r > 180) return r - 360;
  if (!(r >= -180)) return r + 360;
  return r;
}

}  // namespace

void spIkConstraint_apply1(spBone* bone, float targetX, float targetY, int compress, int stretch, int uniform,
                           float alpha) {
  if (!bone->appliedValid) spBone_updateAppliedTransform(bone);
  Frame p = ParentFrame(bone);
  // Multiplying by this reciprocal determinant inverts the parent's 2x2 matrix, turning the world
  // offset to the target into parent-local units. Subtracting the bone's applied position then
  // leaves the vector from the bone to the target.
  float id = 1 / (p.a * p.d - p.b * p.c);
  float x = targetX - p.worldX, y = targetY - p.worldY;
  float tx = (x * p.d - y * p.b) * id - bone->ax;
  float ty = (y * p.a - x * p.c) * id - bone->ay;
  // The angle to the target, minus shear X and the current rotation, is how far the bone must
  // turn. A negative X scale points the bone backwards, which is why a half turn is added.
  float rotationIK = atan2f(ty, tx) * SP_RAD_DEG - bone->ashearX - bone->arotation;
  if (bone->ascaleX < 0) rotationIK += 180;
  rotationIK = WrapHalfTurn(rotationIK);
  float sx = bone->ascaleX, sy = bone->ascaleY;
  if (compress || stretch) {
    float b = bone->data->length * sx, dd = sqrtf(tx * tx + ty * ty);
    // Compress shrinks the bone when the target is nearer than the scaled bone length, and stretch
    // grows it when the target is farther. The 0.0001 floor keeps a zero-length bone from being
    // divided by. Example: with length 10, sx 1, the target 15 away and alpha 0.5, s =
    // (15/10-1)*0.5+1 = 1.25.
    if ((compress && dd < b) || (stretch && dd > b && b > 0.0001f)) {
      float s = (dd / b - 1) * alpha + 1;
      sx *= s;
      if (uniform) sy *= s;
    }
  }
  // Rotation blends by alpha: at 0 it keeps the applied rotation, and at 1 it turns fully toward
  // the target.
  spBone_updateWorldTransformWith(bone, bone->ax, bone->ay, bone->arotation + rotationIK * alpha, sx, sy,
                                  bone->ashearX, bone->ashearY);
}

void spIkConstraint_apply2(spBone* parent, spBone* child, float targetX, float targetY, int bendDir, int stretch,
                           float alpha) {
  // A zero or NaN mix leaves the parent untouched and only recomputes the child's world transform.
  if (alpha == 0 || std::isnan(alpha)) {
    spBone_updateWorldTransform(child);
    return;
  }
  if (!parent->appliedValid) spBone_updateAppliedTransform(parent);
  if (!child->appliedValid) spBone_updateAppliedTransform(child);
  float px = parent->ax, py = parent->ay, psx = parent->ascaleX, sx = psx, psy = parent->ascaleY;
  float csx = child->ascaleX;
  int os1, os2, s2;
  // The solver works on absolute scales. os1 and os2 add a half turn for a parent or child with
  // negative X scale. s2 carries the combined sign of the parent's X and Y flips, which later
  // mirrors the child's angle.
  if (psx < 0) {
    psx = -psx;
    os1 = 180;
    s2 = -1;
  } else {
    os1 = 0;
    s2 = 1;
  }
  if (psy < 0) {
    psy = -psy;
    s2 = -s2;
  }
  if (csx < 0) {
    csx = -csx;
    os2 = 180;
  } else {
    os2 = 0;
  }
  float cx = child->ax, cy, cwx, cwy;
  float a = parent->a, b = parent->b, c = parent->c, d = parent->d;
  // u marks a parent whose X and Y scales match within 0.0001. Only then is the child's Y offset
  // kept and the law of cosines used. Otherwise the child is placed on the parent's X axis with Y
  // offset 0.
  bool u = fabsf(psx - psy) <= 0.0001f;
  if (!u) {
    cy = 0;
    cwx = a * cx + parent->worldX;
    cwy = c * cx + parent->worldY;
  } else {
    cy = child->ay;
    cwx = a * cx + b * cy + parent->worldX;
    cwy = c * cx + d * cy + parent->worldY;
  }
  // The target and the child's world position are both brought into the grandparent frame and
  // offset by the parent's position. dd is then the squared distance from parent to target, and
  // dx, dy is the vector from parent to child, with length l1.
  Frame pp = ParentFrame(parent);
  float id = 1 / (pp.a * pp.d - pp.b * pp.c);
  float x = targetX - pp.worldX, y = targetY - pp.worldY;
  float tx = (x * pp.d - y * pp.b) * id - px, ty = (y * pp.a - x * pp.c) * id - py;
  float dd = tx * tx + ty * ty;
  x = cwx - pp.worldX;
  y = cwy - pp.worldY;
  float dx = (x * pp.d - y * pp.b) * id - px, dy = (y * pp.a - x * pp.c) * id - py;
  float l1 = sqrtf(dx * dx + dy * dy), l2 = child->data->length * csx, a1, a2;
  if (u) {
    l2 *= psx;
    // Law of cosines for the child's bend. Example: with l1 = 3, l2 = 4 and the target 5 away,
    // cosine = (25-9-16)/24 = 0, which gives a right-angle bend.
    float cosine = (dd - (dx * dx + dy * dy) - l2 * l2) / (2 * l1 * l2);
    if (cosine < -1) {
      cosine = -1;
    } else if (cosine > 1) {
      cosine = 1;
      if (stretch && l1 + l2 > 0.0001f) sx *= (sqrtf(dd) / (l1 + l2) - 1) * alpha + 1;
    }
    a2 = acosf(cosine) * bendDir;
    // a and b are reused as the child's reach along and across the parent bone. They turn the
    // parent so that the chain's end points at the target.
    a = l1 + l2 * cosine;
    b = l2 * sinf(a2);
    a1 = atan2f(ty * a - tx * b, tx * a + ty * b);
  } else {
    // With unequal parent scales, the child's end traces an ellipse with semi-axes a and b centred
    // l1 along the parent. The quadratic c2*r^2 + c1*r + c = 0 gives the X coordinate r where that
    // ellipse meets the circle of radius sqrt(dd) around the parent.
    a = psx * l2;
    b = psy * l2;
    float aa = a * a, bb = b * b, ta = atan2f(ty, tx);
    c = bb * l1 * l1 + aa * dd - aa * bb;
    float c1 = -2 * bb * l1, c2 = bb - aa;
    d = c1 * c1 - 4 * c2 * c;
    bool solved = false;
    if (d >= 0) {
      float q = sqrtf(d);
      // Matching q's sign to c1 avoids cancellation. The two roots are then q/c2 and c/q, and the
      // one with the smaller magnitude is taken.
      if (c1 < 0) q = -q;
      q = -(c1 + q) / 2;
      float r0 = q / c2, r1 = c / q;
      float r = fabsf(r0) < fabsf(r1) ? r0 : r1;
      // A root is used only if it lies within the target distance, so that sqrt(dd - r*r) is real.
      // bendDir chooses the upper or lower intersection.
      if (r * r <= dd) {
        y = sqrtf(dd - r * r) * bendDir;
        a1 = ta - atan2f(y, r);
        a2 = atan2f(y / psy, (r - l1) / psx);
        solved = true;
      }
    }
    // With no intersection, the candidates are the ellipse's points nearest to and farthest from
    // the parent: its X-axis ends at angles pi and 0, plus the point at acos(-a*l1/(aa-bb)) when
    // that angle exists. The target takes the nearer extreme or the farther one, judged against
    // the midpoint of the two squared distances.
    if (!solved) {
      float minAngle = SP_PI, minX = l1 - a, minDist = minX * minX, minY = 0;
      float maxAngle = 0, maxX = l1 + a, maxDist = maxX * maxX, maxY = 0;
      c = -a * l1 / (aa - bb);
      if (c >= -1 && c <= 1) {
        c = acosf(c);
        x = a * cosf(c) + l1;
        y = b * sinf(c);
        d = x * x + y * y;
        if (d < minDist) {
          minAngle = c;
          minDist = d;
          minX = x;
          minY = y;
        }
        if (d > maxDist) {
          maxAngle = c;
          maxDist = d;
          maxX = x;
          maxY = y;
        }
      }
      if (dd <= (minDist + maxDist) / 2) {
        a1 = ta - atan2f(minY * bendDir, minX);
        a2 = minAngle * bendDir;
      } else {
        a1 = ta - atan2f(maxY * bendDir, maxX);
        a2 = maxAngle * bendDir;
      }
    }
  }
  // os is the angle of the child's local offset. It is taken off the parent's angle and added to
  // the child's, so a child off the parent's X axis still reaches the target.
  float os = atan2f(cy, cx) * s2;
  float rotation = parent->arotation;
  // The radian results become degree changes relative to the applied rotation, wrapped into a half
  // turn and blended by alpha. The parent is written with zero shear.
  a1 = WrapHalfTurn((a1 - os) * SP_RAD_DEG + os1 - rotation);
  spBone_updateWorldTransformWith(parent, px, py, parent->rotation + a1 * alpha, sx, parent->ascaleY, 0, 0);
  rotation = child->arotation;
  a2 = WrapHalfTurn(((a2 + os) * SP_RAD_DEG - child->ashearX) * s2 + os2 - rotation);
  spBone_updateWorldTransformWith(child, cx, cy, rotation + a2 * alpha, child->ascaleX, child->ascaleY, child->ashearX,
                                  child->ashearY);
}
