#pragma once
// Clips the triangles of drawn attachments against the polygon of a clipping attachment, split into
// convex polygons, until the clip's end slot.
#include <cstdint>

#include "skeleton/arrays.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/slot.h"
#include "skeleton/triangulator.h"

struct spSkeletonClipping {
  spTriangulator* triangulator;
  spFloatArray* clippingPolygon;
  spFloatArray* clipOutput;
  spFloatArray* clippedVertices;
  spFloatArray* clippedUVs;
  spUnsignedShortArray* clippedTriangles;
  spFloatArray* scratch;
  spClippingAttachment* clipAttachment;
  spArrayFloatArray* clippingPolygons;
};

spSkeletonClipping* spSkeletonClipping_create();
void spSkeletonClipping_dispose(spSkeletonClipping* self);
// The number of convex clip polygons; 0 (keeping the active clip) when a clip is already active.
int spSkeletonClipping_clipStart(spSkeletonClipping* self, spSlot* slot, spClippingAttachment* clip);
void spSkeletonClipping_clipEnd(spSkeletonClipping* self, spSlot* slot);
void spSkeletonClipping_clipEnd2(spSkeletonClipping* self);
int spSkeletonClipping_isClipping(const spSkeletonClipping* self);
// Vertex k of the input is at vertices[k * stride] (x, y) and its uv at uvs[k * stride]; triangles whose
// vertices lie outside verticesLength are skipped.
void spSkeletonClipping_clipTriangles(spSkeletonClipping* self, float* vertices, int verticesLength,
                                      uint16_t* triangles, int trianglesLength, float* uvs, int stride);
