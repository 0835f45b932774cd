/*
 * Declares the setup records for IK, transform and path constraints and their create and dispose
 * functions. Each record has a name, an order and a count with an array of affected bone records.
 * IK and transform constraints target a bone record, while a path constraint targets a slot
 * record.
 */
#pragma once
// Setup data of the three constraint kinds. Each owns its bones array, not the bones.
#include "skeleton/bone_data.h"
#include "skeleton/slot_data.h"

struct spIkConstraintData {
  char* name;
  int order;
  // Gives the number of entries in bones.
  int bonesCount;
  spBoneData** bones;
  spBoneData* target;
  // The IK solver multiplies the bend angle by this value, so 1 and -1 bend the two-bone chain to
  // opposite sides.
  int bendDirection;
  int compress;
  int stretch;
  // When nonzero, single-bone IK scales Y by the same compress or stretch factor as X.
  int uniform;
  float mix;
};

struct spTransformConstraintData {
  char* name;
  int order;
  int bonesCount;
  spBoneData** bones;
  spBoneData* target;
  float rotateMix, translateMix, scaleMix, shearMix;
  float offsetRotation, offsetX, offsetY, offsetScaleX, offsetScaleY, offsetShearY;
  int relative;
  int local;
};

enum spPositionMode { SP_POSITION_MODE_FIXED = 0, SP_POSITION_MODE_PERCENT };
enum spSpacingMode { SP_SPACING_MODE_LENGTH = 0, SP_SPACING_MODE_FIXED, SP_SPACING_MODE_PERCENT };
enum spRotateMode { SP_ROTATE_MODE_TANGENT = 0, SP_ROTATE_MODE_CHAIN, SP_ROTATE_MODE_CHAIN_SCALE };

struct spPathConstraintData {
  char* name;
  int order;
  int bonesCount;
  spBoneData** bones;
  spSlotData* target;
  spPositionMode positionMode;
  spSpacingMode spacingMode;
  spRotateMode rotateMode;
  float offsetRotation;
  float position, spacing, rotateMix, translateMix;
};

spIkConstraintData* spIkConstraintData_create(const char* name);
void spIkConstraintData_dispose(spIkConstraintData* self);
spTransformConstraintData* spTransformConstraintData_create(const char* name);
void spTransformConstraintData_dispose(spTransformConstraintData* self);
spPathConstraintData* spPathConstraintData_create(const char* name);
void spPathConstraintData_dispose(spPathConstraintData* self);
