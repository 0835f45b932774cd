#pragma once
// Ear-clipping triangulation of a simple clockwise polygon and the merge of its triangles into convex
// polygons. Result arrays are recycled through two pools.
#include "skeleton/arrays.h"

struct spTriangulator {
  spArrayFloatArray* convexPolygons;
  spArrayShortArray* convexPolygonsIndices;
  spShortArray* indicesArray;
  spIntArray* isConcaveArray;
  spShortArray* triangles;
  spArrayFloatArray* polygonPool;
  spArrayShortArray* polygonIndicesPool;
};

spTriangulator* spTriangulator_create();
void spTriangulator_dispose(spTriangulator* self);
// Vertex numbers, three per triangle. Fewer than three points (or more than the 16-bit indices hold) give
// no triangles.
spShortArray* spTriangulator_triangulate(spTriangulator* self, spFloatArray* verticesArray);
// Triangles whose vertex numbers lie outside the vertices are skipped.
spArrayFloatArray* spTriangulator_decompose(spTriangulator* self, spFloatArray* verticesArray, spShortArray* triangles);
