/*
 * Each struct puts an spVertexAttachment first as super, so a pointer to it can be reinterpreted
 * as its base attachment.
 */
#pragma once
// The attachments without a texture: bounding box, clipping, path and point.
#include "skeleton/attachment.h"
#include "skeleton/color.h"

struct spBone;
struct spSlotData;

struct spBoundingBoxAttachment {
  spVertexAttachment super;
};

struct spClippingAttachment {
  spVertexAttachment super;
  spSlotData* endSlot;
};

struct spPathAttachment {
  spVertexAttachment super;
  // lengthsLength counts the floats in lengths, which the path constraint reads as cumulative
  // per-curve lengths.
  int lengthsLength;
  float* lengths;
  // Each flag is nonzero when set.
  int closed, constantSpeed;
};

struct spPointAttachment {
  spVertexAttachment super;
  float x, y, rotation;
  spColor color;
};

spBoundingBoxAttachment* spBoundingBoxAttachment_create(const char* name);
spClippingAttachment* spClippingAttachment_create(const char* name);
spPathAttachment* spPathAttachment_create(const char* name);
spPointAttachment* spPointAttachment_create(const char* name);
void spPointAttachment_computeWorldPosition(spPointAttachment* self, spBone* bone, float* x, float* y);
float spPointAttachment_computeWorldRotation(spPointAttachment* self, spBone* bone);
