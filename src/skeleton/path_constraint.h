#pragma once
// Path constraints: place a chain of bones along the path attachment shown by a target slot. The working
// buffers persist between frames and are reallocated only when a needed size changes.
#include "skeleton/bone.h"
#include "skeleton/constraint_data.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/slot.h"

struct spSkeleton;

struct spPathConstraint {
  spPathConstraintData* data;
  int bonesCount;
  spBone** bones;
  spSlot* target;
  float position, spacing, rotateMix, translateMix;
  int spacesCount;
  float* spaces;
  int positionsCount;
  float* positions;
  int worldCount;
  float* world;
  int curvesCount;
  float* curves;
  int lengthsCount;
  float* lengths;
  float segments[10];
};

spPathConstraint* spPathConstraint_create(spPathConstraintData* data, const spSkeleton* skeleton);
void spPathConstraint_dispose(spPathConstraint* self);
void spPathConstraint_apply(spPathConstraint* self);
// Returns the positions buffer: (x, y, rotation in radians) for each of spacesCount points.
float* spPathConstraint_computeWorldPositions(spPathConstraint* self, spPathAttachment* path, int spacesCount,
                                              int tangents, int percentPosition, int percentSpacing);
