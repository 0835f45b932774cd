#pragma once
// IK constraints: turn one bone, or a parent and child, so the end of the chain reaches a target bone.
#include "skeleton/bone.h"
#include "skeleton/constraint_data.h"

struct spSkeleton;

struct spIkConstraint {
  spIkConstraintData* data;
  int bonesCount;
  spBone** bones;
  spBone* target;
  int bendDirection;
  int compress;
  int stretch;
  float mix;
};

spIkConstraint* spIkConstraint_create(spIkConstraintData* data, const spSkeleton* skeleton);
void spIkConstraint_dispose(spIkConstraint* self);
void spIkConstraint_apply(spIkConstraint* self);
void spIkConstraint_apply1(spBone* bone, float targetX, float targetY, int compress, int stretch, int uniform,
                           float alpha);
void spIkConstraint_apply2(spBone* parent, spBone* child, float targetX, float targetY, int bendDirection, int stretch,
                           float alpha);
