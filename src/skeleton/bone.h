#pragma once
// A posable bone: local transform written by animations, the applied transform that produced the current
// world transform, and the world matrix (a, b, worldX; c, d, worldY).
#include "skeleton/bone_data.h"

struct spSkeleton;

struct spBone {
  spBoneData* data;
  spSkeleton* skeleton;
  spBone* parent;
  int childrenCount;
  spBone** children;
  float x, y, rotation, scaleX, scaleY, shearX, shearY;
  float ax, ay, arotation, ascaleX, ascaleY, ashearX, ashearY;
  int appliedValid;
  float a, b, worldX;
  float c, d, worldY;
  int sorted;
};

// The process-wide y-down flag: while set, the skeleton's scale y is used negated by the world transform.
void spBone_setYDown(int yDown);
int spBone_isYDown();

spBone* spBone_create(spBoneData* data, spSkeleton* skeleton, spBone* parent);
void spBone_dispose(spBone* self);
void spBone_setToSetupPose(spBone* self);
void spBone_updateWorldTransform(spBone* self);
void spBone_updateWorldTransformWith(spBone* self, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY);
void spBone_updateAppliedTransform(spBone* self);
float spBone_getWorldRotationX(spBone* self);
float spBone_getWorldRotationY(spBone* self);
float spBone_getWorldScaleX(spBone* self);
float spBone_getWorldScaleY(spBone* self);
void spBone_worldToLocal(spBone* self, float worldX, float worldY, float* localX, float* localY);
void spBone_localToWorld(spBone* self, float localX, float localY, float* worldX, float* worldY);
float spBone_worldToLocalRotation(spBone* self, float worldRotation);
float spBone_localToWorldRotation(spBone* self, float localRotation);
void spBone_rotateWorld(spBone* self, float degrees);
// Turns the world matrix by the angle whose cosine and sine are given (leaves the applied flag alone).
void _spBone_rotateMatrix(spBone* self, float cosine, float sine);
