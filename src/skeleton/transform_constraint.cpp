/*
 * Creates, disposes and applies transform constraints, which move a list of bones towards one
 * target bone. spTransformConstraint_create copies the four mixes from the data, so apply reads
 * the instance's own mixes, and it resolves the constrained bones and the target through the
 * skeleton. spTransformConstraint_apply picks one of four paths from the data's local and relative
 * flags. The world path rewrites each bone's world matrix and position directly and then clears
 * appliedValid. The local path first refreshes applied values where they are stale, then rebuilds
 * each bone's world transform from them.
 */
#include "skeleton/transform_constraint.h"

#include <cmath>

#include "skeleton/angle_wrap.h"
#include "skeleton/extension.h"
#include "skeleton/skeleton.h"

spTransformConstraint* spTransformConstraint_create(spTransformConstraintData* data, const spSkeleton* skeleton) {
  spTransformConstraint* self = SP_NEW(spTransformConstraint);
  self->data = data;
  self->rotateMix = data->rotateMix;
  self->translateMix = data->translateMix;
  self->scaleMix = data->scaleMix;
  self->shearMix = data->shearMix;
  self->bonesCount = data->bonesCount;
  self->bones = _spSkeleton_findBones(skeleton, data->bones, data->bonesCount);
  self->target = spSkeleton_findBone(skeleton, data->target->name);
  return self;
}

// Frees only the bones array and the constraint itself; the bones it points to and the data are
// left alone.
void spTransformConstraint_dispose(spTransformConstraint* self) {
  SP_FREE(self->bones);
  SP_FREE(self);
}

namespace {

// Returns a signed degree-to-radian factor. The determinant ad − bc is negative for a mirrored
// matrix: a = 1, d = −1, b = c = 0 gives −1 and so −SP_DEG_RAD. A zero determinant also counts as
// mirrored.
float Reflect(const spBone* target) {
  return target->a * target->d - target->b * target->c > 0 ? SP_DEG_RAD : -SP_DEG_RAD;
}

// World modes work on the bones' world matrices; absolute pulls towards the target's values, relative adds
// them. Offsets of rotation and shear are mirrored when the target is reflected.
void ApplyWorld(spTransformConstraint* self, bool relative) {
  const spTransformConstraintData* data = self->data;
  float rotateMix = self->rotateMix, translateMix = self->translateMix, scaleMix = self->scaleMix,
        shearMix = self->shearMix;
  spBone* target = self->target;
  float ta = target->a, tb = target->b, tc = target->c, td = target->d;
  float degRadReflect = Reflect(target);
  float offsetRotation = data->offsetRotation * degRadReflect;
  float offsetShearY = data->offsetShearY * degRadReflect;
  for (int i = 0; i < self->bonesCount; ++i) {
    spBone* bone = self->bones[i];
    bool modified = false;
    if (rotateMix != 0) {
      // atan2f(tc, ta) is the angle of the target's world X axis; the absolute mode subtracts the
      // bone's own angle so that the mix scales only the difference.
      float r = atan2f(tc, ta) + offsetRotation;
      if (!relative) r -= atan2f(bone->c, bone->a);
      r = spWrapRadians(r) * rotateMix;
      _spBone_rotateMatrix(bone, cosf(r), sinf(r));
      modified = true;
    }
    if (translateMix != 0) {
      float x, y;
      spBone_localToWorld(target, data->offsetX, data->offsetY, &x, &y);
      if (relative) {
        bone->worldX += x * translateMix;
        bone->worldY += y * translateMix;
      } else {
        // Linear blend: worldX 0, target point 10 and translateMix 0.5 give 5, and a mix of 1
        // lands on the point.
        bone->worldX += (x - bone->worldX) * translateMix;
        bone->worldY += (y - bone->worldY) * translateMix;
      }
      modified = true;
    }
    // Scale and shear test > 0 where rotation and translation test != 0, so a negative scale or
    // shear mix does nothing, while a negative rotate or translate mix still applies.
    if (scaleMix > 0) {
      // Lengths of the target's matrix columns (a, c) and (b, d), which are its world scale on
      // each axis.
      float targetX = sqrtf(ta * ta + tc * tc), targetY = sqrtf(tb * tb + td * td), sx, sy;
      if (relative) {
        // The factor is 1 at mix 0; targetX 2, offset 0 and mix 0.5 give (2 − 1) × 0.5 + 1 = 1.5.
        sx = (targetX - 1 + data->offsetScaleX) * scaleMix + 1;
        sy = (targetY - 1 + data->offsetScaleY) * scaleMix + 1;
      } else {
        sx = sqrtf(bone->a * bone->a + bone->c * bone->c);
        // The factor is the new length over the current one: length 2, target 4 and mix 0.5 give
        // (2 + 2 × 0.5) / 2 = 1.5, so the column grows to 3. The threshold avoids dividing by a
        // near-zero length.
        if (sx > 0.00001f) sx = (sx + (targetX - sx + data->offsetScaleX) * scaleMix) / sx;
        sy = sqrtf(bone->b * bone->b + bone->d * bone->d);
        if (sy > 0.00001f) sy = (sy + (targetY - sy + data->offsetScaleY) * scaleMix) / sy;
      }
      bone->a *= sx;
      bone->c *= sx;
      bone->b *= sy;
      bone->d *= sy;
      modified = true;
    }
    if (shearMix > 0) {
      // Shear turns only the (b, d) column to a new angle r, and s keeps that column's length.
      float b = bone->b, d = bone->d, by = atan2f(d, b), r;
      if (relative) {
        r = spWrapRadians(atan2f(td, tb) - atan2f(tc, ta));
        // The target's angle between its axes, minus π / 2, is its shear, which is added on top of
        // the bone's Y angle.
        r = by + (r - SP_PI / 2 + offsetShearY) * shearMix;
      } else {
        r = spWrapRadians(atan2f(td, tb) - atan2f(tc, ta) - (by - atan2f(bone->c, bone->a)));
        r = by + (r + offsetShearY) * shearMix;
      }
      float s = sqrtf(b * b + d * d);
      bone->b = cosf(r) * s;
      bone->d = sinf(r) * s;
      modified = true;
    }
    // Clearing appliedValid makes ApplyLocal, which tests it, recompute the applied values from
    // the changed matrix before it reads them.
    if (modified) bone->appliedValid = 0;
  }
}

// Local modes work on the applied values (degrees) and end with a world update of each bone.
void ApplyLocal(spTransformConstraint* self, bool relative) {
  const spTransformConstraintData* data = self->data;
  spBone* target = self->target;
  // The target's applied values are read below, so they are recomputed first when a world-space
  // write has left them stale.
  if (!target->appliedValid) spBone_updateAppliedTransform(target);
  for (int i = 0; i < self->bonesCount; ++i) {
    spBone* bone = self->bones[i];
    if (!bone->appliedValid) spBone_updateAppliedTransform(bone);
    float rotation = bone->arotation;
    if (self->rotateMix != 0) {
      // Only the absolute form wraps; the relative form adds the target's rotation as it is.
      rotation += (relative ? target->arotation + data->offsetRotation
                            : spWrapDegrees(target->arotation - rotation + data->offsetRotation)) *
                  self->rotateMix;
    }
    float x = bone->ax, y = bone->ay;
    if (self->translateMix != 0) {
      x += (relative ? target->ax + data->offsetX : target->ax - x + data->offsetX) * self->translateMix;
      y += (relative ? target->ay + data->offsetY : target->ay - y + data->offsetY) * self->translateMix;
    }
    float scaleX = bone->ascaleX, scaleY = bone->ascaleY;
    if (self->scaleMix > 0) {
      if (relative) {
        // Relative multiplies and absolute blends: scaleX 2, target 3, no offset and mix 0.5 give
        // 2 × 2 = 4 when relative and 2 + 1 × 0.5 = 2.5 when absolute. Scales at or below 0.00001
        // are left unchanged in both forms.
        if (scaleX > 0.00001f) scaleX *= ((target->ascaleX - 1 + data->offsetScaleX) * self->scaleMix) + 1;
        if (scaleY > 0.00001f) scaleY *= ((target->ascaleY - 1 + data->offsetScaleY) * self->scaleMix) + 1;
      } else {
        if (scaleX > 0.00001f) scaleX += (target->ascaleX - scaleX + data->offsetScaleX) * self->scaleMix;
        if (scaleY > 0.00001f) scaleY += (target->ascaleY - scaleY + data->offsetScaleY) * self->scaleMix;
      }
    }
    float shearY = bone->ashearY;
    if (self->shearMix > 0) {
      shearY += (relative ? target->ashearY + data->offsetShearY
                          : spWrapDegrees(target->ashearY - shearY + data->offsetShearY)) *
                self->shearMix;
    }
    // shearX is passed through as it was, because no mix governs it.
    spBone_updateWorldTransformWith(bone, x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
  }
}

}  // namespace

// The path that runs depends only on the data's two flags, never on the mixes.
void spTransformConstraint_apply(spTransformConstraint* self) {
  if (self->data->local)
    ApplyLocal(self, self->data->relative);
  else
    ApplyWorld(self, self->data->relative);
}
