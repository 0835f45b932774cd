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
