#pragma once
// World polygons of the bounding-box attachments a posed skeleton shows, their bounding rectangle and hit
// tests against both. Polygons are reused between updates and only ever enlarged.
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"

struct spPolygon {
  float* vertices;
  int count;
  int capacity;
};

spPolygon* spPolygon_create(int capacity);
void spPolygon_dispose(spPolygon* self);
// Even-odd rule; an edge counts when the point's y is above one end and at most the other (half open).
int spPolygon_containsPoint(const spPolygon* self, float x, float y);
// 1 when the segment crosses or touches any edge.
int spPolygon_intersectsSegment(const spPolygon* self, float x1, float y1, float x2, float y2);

struct spSkeletonBounds {
  int count;
  spBoundingBoxAttachment** boundingBoxes;
  spPolygon** polygons;
  float minX, minY, maxX, maxY;
  int capacity;
};

spSkeletonBounds* spSkeletonBounds_create();
void spSkeletonBounds_dispose(spSkeletonBounds* self);
void spSkeletonBounds_update(spSkeletonBounds* self, spSkeleton* skeleton, int updateAabb);
int spSkeletonBounds_aabbContainsPoint(const spSkeletonBounds* self, float x, float y);
int spSkeletonBounds_aabbIntersectsSegment(const spSkeletonBounds* self, float x1, float y1, float x2, float y2);
int spSkeletonBounds_aabbIntersectsSkeleton(const spSkeletonBounds* self, const spSkeletonBounds* bounds);
spBoundingBoxAttachment* spSkeletonBounds_containsPoint(const spSkeletonBounds* self, float x, float y);
spBoundingBoxAttachment* spSkeletonBounds_intersectsSegment(const spSkeletonBounds* self, float x1, float y1, float x2,
                                                            float y2);
spPolygon* spSkeletonBounds_getPolygon(const spSkeletonBounds* self, const spBoundingBoxAttachment* boundingBox);

// Calls edge(x1, y1, x2, y2) for every edge of every polygon holding more than one float, the last vertex
// joined to the first, until it returns true; true when it did.
template <typename Edge>
bool spSkeletonBounds_anyEdge(const spSkeletonBounds* self, Edge edge) {
  for (int i = 0; i < self->count; ++i) {
    const spPolygon* polygon = self->polygons[i];
    if (polygon == nullptr || polygon->count <= 1) continue;
    const float* v = polygon->vertices;
    const int points = polygon->count / 2;
    for (int k = 0; k < points; ++k) {
      const int next = (k + 1) % points;
      if (edge(v[k * 2], v[k * 2 + 1], v[next * 2], v[next * 2 + 1])) return true;
    }
  }
  return false;
}
