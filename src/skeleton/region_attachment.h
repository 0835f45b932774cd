#pragma once
// A textured quad on one bone.
#include "skeleton/attachment.h"
#include "skeleton/color.h"

struct spBone;

// Indices of the four corners in the offset array (bottom-left, top-left, top-right, bottom-right).
enum {
  SP_VERTEX_X1 = 0, SP_VERTEX_Y1, SP_VERTEX_X2, SP_VERTEX_Y2,
  SP_VERTEX_X3, SP_VERTEX_Y3, SP_VERTEX_X4, SP_VERTEX_Y4,
};

struct spRegionAttachment {
  spAttachment super;
  char* path;
  float x, y, scaleX, scaleY, rotation, width, height;
  spColor color;
  void* rendererObject;
  int regionOffsetX, regionOffsetY;
  int regionWidth, regionHeight;
  int regionOriginalWidth, regionOriginalHeight;
  float offset[8];
  float uvs[8];
};

spRegionAttachment* spRegionAttachment_create(const char* name);
// The uvs in the order the world corners are emitted: bottom-right, bottom-left, top-left, top-right.
void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, int rotate);
// Recomputes the four local corners from the attachment's fields; call again after any of them change.
void spRegionAttachment_updateOffset(spRegionAttachment* self);
void spRegionAttachment_computeWorldVertices(spRegionAttachment* self, spBone* bone, float* vertices, int offset,
                                             int stride);
