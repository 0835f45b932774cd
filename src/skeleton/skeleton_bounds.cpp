/*
 * Collects the world polygons of every bounding-box attachment currently shown by a skeleton's
 * slots, and optionally their enclosing rectangle, then answers hit tests against either.
 * spSkeletonBounds_update must run after the skeleton is posed and before any query, because the
 * queries only read the arrays and rectangle it fills. Polygons are kept between updates and grow
 * only when a box needs more floats. boundingBoxes[i] and polygons[i] describe the same box for
 * every i below count, which is how a hit polygon is mapped back to its attachment.
 */
#include "skeleton/skeleton_bounds.h"

#include "skeleton/extension.h"

spPolygon* spPolygon_create(int capacity) {
  spPolygon* self = SP_NEW(spPolygon);
  // capacity counts floats, two per vertex; callers set count to the floats actually used.
  self->capacity = capacity;
  self->vertices = SP_CALLOC(float, capacity);
  return self;
}

void spPolygon_dispose(spPolygon* self) {
  SP_FREE(self->vertices);
  SP_FREE(self);
}

// Example: for the square (0,0),(2,0),(2,2),(0,2) and the point (1,1), only the left edge crosses
// left of x, so inside ends at 1.
int spPolygon_containsPoint(const spPolygon* self, float x, float y) {
  const float* v = self->vertices;
  // Starting at the last vertex makes the first edge join the last vertex to the first; with fewer
  // than two floats the loop never runs and 0 is returned.
  int prevIndex = self->count - 2;
  int inside = 0;
  for (int i = 0; i + 1 < self->count; i += 2) {
    float vertexY = v[i + 1], prevY = v[prevIndex + 1];
    if ((vertexY < y && prevY >= y) || (prevY < y && vertexY >= y)) {
      float vertexX = v[i];
      // This is the x where the edge meets the horizontal line through y; each crossing to the
      // left of the point flips inside.
      if (vertexX + (y - vertexY) / (prevY - vertexY) * (v[prevIndex] - vertexX) < x) inside = !inside;
    }
    prevIndex = i;
  }
  return inside;
}

namespace {

bool Between(float v, float a, float b) { return (v >= a && v <= b) || (v >= b && v <= a); }

}  // namespace

int spPolygon_intersectsSegment(const spPolygon* self, float x1, float y1, float x2, float y2) {
  const float* v = self->vertices;
  const int n = self->count;
  if (n < 2) return 0;
  // Both segments are intersected as infinite lines using determinants; a zero det3 means parallel
  // edges, which are skipped.
  float width12 = x1 - x2, height12 = y1 - y2;
  float det1 = x1 * y2 - y1 * x2;
  float x3 = v[n - 2], y3 = v[n - 1];
  for (int i = 0; i + 1 < n; i += 2) {
    float x4 = v[i], y4 = v[i + 1];
    float det2 = x3 * y4 - y3 * x4;
    float width34 = x3 - x4, height34 = y3 - y4;
    float det3 = width12 * height34 - height12 * width34;
    if (det3 != 0) {
      float x = (det1 * width34 - width12 * det2) / det3;
      if (Between(x, x3, x4) && Between(x, x1, x2)) {
        float y = (det1 * height34 - height12 * det2) / det3;
        // The ranges are inclusive, so touching an edge or a vertex counts as a hit.
        if (Between(y, y3, y4) && Between(y, y1, y2)) return 1;
      }
    }
    x3 = x4;
    y3 = y4;
  }
  return 0;
}

spSkeletonBounds* spSkeletonBounds_create() { return SP_NEW(spSkeletonBounds); }

void spSkeletonBounds_dispose(spSkeletonBounds* self) {
  // Slots up to capacity, not just count, can hold polygons, because unused ones are kept for
  // reuse.
  for (int i = 0; i < self->capacity; ++i)
    if (self->polygons[i]) spPolygon_dispose(self->polygons[i]);
  SP_FREE(self->polygons);
  SP_FREE(self->boundingBoxes);
  SP_FREE(self);
}

void spSkeletonBounds_update(spSkeletonBounds* self, spSkeleton* skeleton, int updateAabb) {
  if (self->capacity < skeleton->slotsCount) {
    SP_FREE(self->boundingBoxes);
    // The old box pointers need not be kept, since the loop below refills every entry it uses.
    self->boundingBoxes = SP_MALLOC(spBoundingBoxAttachment*, skeleton->slotsCount);
    self->polygons = SP_REALLOC(self->polygons, spPolygon*, skeleton->slotsCount);
    // New entries start null so the loop below creates their polygons on first use.
    for (int i = self->capacity; i < skeleton->slotsCount; ++i) self->polygons[i] = nullptr;
    self->capacity = skeleton->slotsCount;
  }
  // The rectangle starts inverted, so the first vertex replaces it; with updateAabb 0 or no box it
  // stays inverted and aabbContainsPoint returns 0 for every point.
  self->minX = 2147483648.0f;
  self->minY = 2147483648.0f;
  self->maxX = -2147483648.0f;
  self->maxY = -2147483648.0f;
  self->count = 0;
  for (int i = 0; i < skeleton->slotsCount; ++i) {
    spSlot* slot = skeleton->slots[i];
    spAttachment* attachment = slot->attachment;
    if (!attachment || attachment->type != SP_ATTACHMENT_BOUNDING_BOX) continue;
    spBoundingBoxAttachment* box = reinterpret_cast<spBoundingBoxAttachment*>(attachment);
    self->boundingBoxes[self->count] = box;
    const int length = box->super.worldVerticesLength;
    spPolygon* polygon = self->polygons[self->count];
    // A polygon is replaced only when too small; a larger one is reused with a smaller count.
    if (!polygon || polygon->capacity < length) {
      if (polygon) spPolygon_dispose(polygon);
      self->polygons[self->count] = polygon = spPolygon_create(length);
    }
    polygon->count = length;
    spVertexAttachment_computeWorldVertices(&box->super, slot, 0, length, polygon->vertices, 0, 2);
    if (updateAabb) {
      for (int ii = 0; ii + 1 < polygon->count; ii += 2) {
        float x = polygon->vertices[ii], y = polygon->vertices[ii + 1];
        if (x < self->minX) self->minX = x;
        if (y < self->minY) self->minY = y;
        if (x > self->maxX) self->maxX = x;
        if (y > self->maxY) self->maxY = y;
      }
    }
    ++self->count;
  }
}

int spSkeletonBounds_aabbContainsPoint(const spSkeletonBounds* self, float x, float y) {
  return x >= self->minX && x <= self->maxX && y >= self->minY && y <= self->maxY;
}

int spSkeletonBounds_aabbIntersectsSegment(const spSkeletonBounds* self, float x1, float y1, float x2, float y2) {
  const float minX = self->minX, minY = self->minY, maxX = self->maxX, maxY = self->maxY;
  // Both ends beyond the same side means the segment cannot cross the rectangle.
  if ((x1 <= minX && x2 <= minX) || (y1 <= minY && y2 <= minY) || (x1 >= maxX && x2 >= maxX) ||
      (y1 >= maxY && y2 >= maxY))
    return 0;
  // Example: for a 0..10 rectangle and the segment (-5,5) to (15,5), m is 0 and y at minX is 5, so
  // 1 is returned.
  float m = (y2 - y1) / (x2 - x1);
  float y = m * (minX - x1) + y1;
  if (y > minY && y < maxY) return 1;
  y = m * (maxX - x1) + y1;
  if (y > minY && y < maxY) return 1;
  float x = (minY - y1) / m + x1;
  if (x > minX && x < maxX) return 1;
  x = (maxY - y1) / m + x1;
  if (x > minX && x < maxX) return 1;
  return 0;
}

int spSkeletonBounds_aabbIntersectsSkeleton(const spSkeletonBounds* self, const spSkeletonBounds* bounds) {
  // The comparisons are strict, so rectangles that only touch do not count.
  return self->minX < bounds->maxX && self->maxX > bounds->minX && self->minY < bounds->maxY &&
         self->maxY > bounds->minY;
}

spBoundingBoxAttachment* spSkeletonBounds_containsPoint(const spSkeletonBounds* self, float x, float y) {
  // The first polygon containing the point wins, in slot order.
  for (int i = 0; i < self->count; ++i)
    if (spPolygon_containsPoint(self->polygons[i], x, y)) return self->boundingBoxes[i];
  return nullptr;
}

spBoundingBoxAttachment* spSkeletonBounds_intersectsSegment(const spSkeletonBounds* self, float x1, float y1, float x2,
                                                            float y2) {
  for (int i = 0; i < self->count; ++i)
    if (spPolygon_intersectsSegment(self->polygons[i], x1, y1, x2, y2)) return self->boundingBoxes[i];
  return nullptr;
}

spPolygon* spSkeletonBounds_getPolygon(const spSkeletonBounds* self, const spBoundingBoxAttachment* boundingBox) {
  for (int i = 0; i < self->count; ++i)
    if (self->boundingBoxes[i] == boundingBox) return self->polygons[i];
  return nullptr;
}
