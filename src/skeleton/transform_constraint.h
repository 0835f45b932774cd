#pragma once
// Transform constraints: pull bones towards a target bone's rotation, position, scale and shear, in world
// or local space, absolute or relative.
#include "skeleton/bone.h"
#include "skeleton/constraint_data.h"

struct spSkeleton;

struct spTransformConstraint {
  spTransformConstraintData* data;
  int bonesCount;
  spBone** bones;
  spBone* target;
  float rotateMix, translateMix, scaleMix, shearMix;
};

spTransformConstraint* spTransformConstraint_create(spTransformConstraintData* data, const spSkeleton* skeleton);
void spTransformConstraint_dispose(spTransformConstraint* self);
void spTransformConstraint_apply(spTransformConstraint* self);
