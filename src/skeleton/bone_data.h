/*
 * Declares the setup record of a bone, which links to its parent's record, together with the
 * transform modes a bone can take and its create and dispose functions.
 */
#pragma once
// Setup values of one bone.

enum spTransformMode {
  SP_TRANSFORMMODE_NORMAL = 0,
  SP_TRANSFORMMODE_ONLYTRANSLATION = 1,
  SP_TRANSFORMMODE_NOROTATIONORREFLECTION = 2,
  SP_TRANSFORMMODE_NOSCALE = 3,
  SP_TRANSFORMMODE_NOSCALEORREFLECTION = 4,
};

struct spBoneData {
  int index;
  char* name;
  spBoneData* parent;
  float length;
  float x, y, rotation, scaleX, scaleY, shearX, shearY;
  spTransformMode transformMode;
};

spBoneData* spBoneData_create(int index, const char* name, spBoneData* parent);
void spBoneData_dispose(spBoneData* self);
