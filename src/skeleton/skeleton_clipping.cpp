/*
 * Clips attachment triangles against the polygon of a clipping attachment, carrying uvs along.
 * clipStart computes the clip polygon in world space, makes it clockwise and splits it through the
 * triangulator into convex pieces, each closed by repeating its first point. clipTriangles then
 * cuts each triangle against each piece, one edge at a time (Sutherland–Hodgman), turns every
 * result into a triangle fan and appends positions, uvs and indices to clippedVertices, clippedUVs
 * and clippedTriangles. clipEnd ends clipping at the attachment's end slot and clipEnd2 ends it at
 * once. clipStart must come first, and clipAttachment and clippingPolygons stay shared until
 * clipping ends.
 */
#include "skeleton/skeleton_clipping.h"

#include <cmath>

#include "skeleton/extension.h"

spSkeletonClipping* spSkeletonClipping_create() {
  spSkeletonClipping* self = SP_NEW(spSkeletonClipping);
  self->triangulator = spTriangulator_create();
  self->clippingPolygon = spFloatArray_create(128);
  self->clipOutput = spFloatArray_create(128);
  self->clippedVertices = spFloatArray_create(128);
  self->clippedUVs = spFloatArray_create(128);
  self->clippedTriangles = spUnsignedShortArray_create(128);
  // scratch is Clip's second buffer; passes alternate between it and the caller's output.
  self->scratch = spFloatArray_create(128);
  return self;
}

void spSkeletonClipping_dispose(spSkeletonClipping* self) {
  spTriangulator_dispose(self->triangulator);
  spFloatArray_dispose(self->clippingPolygon);
  spFloatArray_dispose(self->clipOutput);
  spFloatArray_dispose(self->clippedVertices);
  spFloatArray_dispose(self->clippedUVs);
  spUnsignedShortArray_dispose(self->clippedTriangles);
  spFloatArray_dispose(self->scratch);
  SP_FREE(self);
}

namespace {

// Reverses a polygon whose signed area is not negative, so that it winds clockwise (y down).
void MakeClockwise(spFloatArray* polygon) {
  float* v = polygon->items;
  const int length = polygon->size;
  if (length < 4) return;
  // Shoelace sum, starting with the edge from the last point back to the first.
  float area = v[length - 2] * v[1] - v[0] * v[length - 1];
  for (int i = 0; i + 3 < length; i += 2) area += v[i] * v[i + 3] - v[i + 2] * v[i + 1];
  if (area < 0) return;
  // Point i swaps with its mirror from the end; with three points, point 0 swaps with point 2 and
  // point 1 with itself.
  for (int i = 0, lastX = length - 2, n = length >> 1; i < n; i += 2) {
    float x = v[i], y = v[i + 1];
    int other = lastX - i;
    v[i] = v[other];
    v[i + 1] = v[other + 1];
    v[other] = x;
    v[other + 1] = y;
  }
}

// The intersection of the input edge p-q with the clipping edge's line. A zero denominator (or a result that
// is not finite) takes the input edge's end point, so finite input never yields a non-finite vertex.
void AddIntersection(spFloatArray* output, float px, float py, float qx, float qy, float ex, float ey, float ex2,
                     float ey2) {
  float c0 = qy - py, c2 = qx - px;
  float denominator = c0 * (ex2 - ex) - c2 * (ey2 - ey);
  float x = qx, y = qy;
  if (denominator != 0) {
    // ua is the position along the clipping edge, 0 at (ex, ey) and 1 at (ex2, ey2).
    float ua = (c2 * (ey - py) - c0 * (ex - px)) / denominator;
    float ix = ex + (ex2 - ex) * ua, iy = ey + (ey2 - ey) * ua;
    if (std::isfinite(ix) && std::isfinite(iy)) {
      x = ix;
      y = iy;
    }
  }
  spFloatArray_add(output, x);
  spFloatArray_add(output, y);
}

// Clips one triangle by one convex, closed, clockwise polygon. Returns whether anything was clipped; the
// result (without a closing point) is in originalOutput.
bool Clip(spSkeletonClipping* self, float x1, float y1, float x2, float y2, float x3, float y3,
          spFloatArray* clippingArea, spFloatArray* originalOutput) {
  if (clippingArea->size < 8) {
    // Fewer than three points: nothing lies inside.
    spFloatArray_clear(originalOutput);
    return true;
  }
  spFloatArray* output = originalOutput;
  spFloatArray* input;
  // Choose the buffers so that the last pass writes into the output.
  if (clippingArea->size % 4 >= 2) {
    input = output;
    output = self->scratch;
  } else {
    input = self->scratch;
  }
  spFloatArray_clear(input);
  const float triangle[8] = {x1, y1, x2, y2, x3, y3, x1, y1};
  spFloatArray_addAllValues(input, const_cast<float*>(triangle), 0, 8);
  spFloatArray_clear(output);

  bool clipped = false;
  const float* clippingVertices = clippingArea->items;
  // The last edge starts at size - 4 because the final point repeats the first.
  const int clippingVerticesLast = clippingArea->size - 4;
  for (int i = 0;; i += 2) {
    float edgeX = clippingVertices[i], edgeY = clippingVertices[i + 1];
    float edgeX2 = clippingVertices[i + 2], edgeY2 = clippingVertices[i + 3];
    float deltaX = edgeX - edgeX2, deltaY = edgeY - edgeY2;
    const int inputVerticesLength = input->size - 2, outputStart = output->size;
    for (int ii = 0; ii < inputVerticesLength; ii += 2) {
      const float* in = input->items;
      float inputX = in[ii], inputY = in[ii + 1], inputX2 = in[ii + 2], inputY2 = in[ii + 3];
      // A positive cross product puts a point on the inner side of this clockwise edge.
      bool side2 = deltaX * (inputY2 - edgeY2) - deltaY * (inputX2 - edgeX2) > 0;
      // Inside to inside keeps the end point, inside to outside adds only the crossing, outside to
      // inside adds the crossing and the end point, and outside to outside adds nothing.
      if (deltaX * (inputY - edgeY2) - deltaY * (inputX - edgeX2) > 0) {
        if (side2) {
          spFloatArray_add(output, inputX2);
          spFloatArray_add(output, inputY2);
          continue;
        }
        AddIntersection(output, inputX, inputY, inputX2, inputY2, edgeX, edgeY, edgeX2, edgeY2);
      } else if (side2) {
        AddIntersection(output, inputX, inputY, inputX2, inputY2, edgeX, edgeY, edgeX2, edgeY2);
        spFloatArray_add(output, inputX2);
        spFloatArray_add(output, inputY2);
      }
      // Any edge that does not stay wholly inside marks the triangle as clipped.
      clipped = true;
    }
    if (outputStart == output->size) {
      // The triangle lies outside this edge.
      spFloatArray_clear(originalOutput);
      return true;
    }
    // Repeating the first point closes the result so the next pass walks its last edge too.
    spFloatArray_add(output, output->items[0]);
    spFloatArray_add(output, output->items[1]);
    if (i >= clippingVerticesLast) break;
    spFloatArray* temp = output;
    output = input;
    spFloatArray_clear(output);
    input = temp;
  }
  // The closing point is dropped, by copying without it or by shrinking in place.
  if (originalOutput != output) {
    spFloatArray_clear(originalOutput);
    spFloatArray_addAllValues(originalOutput, output->items, 0, output->size - 2);
  } else {
    spFloatArray_setSize(originalOutput, originalOutput->size - 2);
  }
  return clipped;
}

}  // namespace

int spSkeletonClipping_clipStart(spSkeletonClipping* self, spSlot* slot, spClippingAttachment* clip) {
  // A clip that starts while another is active is ignored and returns 0.
  if (self->clipAttachment) return 0;
  self->clipAttachment = clip;
  const int n = clip->super.worldVerticesLength;
  float* vertices = spFloatArray_setSize(self->clippingPolygon, n)->items;
  spVertexAttachment_computeWorldVertices(&clip->super, slot, 0, n, vertices, 0, 2);
  MakeClockwise(self->clippingPolygon);
  spShortArray* triangles = spTriangulator_triangulate(self->triangulator, self->clippingPolygon);
  // Splitting into convex pieces lets Clip treat each piece as a convex polygon.
  self->clippingPolygons = spTriangulator_decompose(self->triangulator, self->clippingPolygon, triangles);
  for (int i = 0; i < self->clippingPolygons->size; ++i) {
    spFloatArray* polygon = self->clippingPolygons->items[i];
    MakeClockwise(polygon);
    spFloatArray_add(polygon, polygon->items[0]);
    spFloatArray_add(polygon, polygon->items[1]);
  }
  // The return value is how many convex pieces triangles will be clipped against.
  return self->clippingPolygons->size;
}

void spSkeletonClipping_clipEnd(spSkeletonClipping* self, spSlot* slot) {
  // Only the slot named as the clip's end slot ends clipping; other slots leave it active.
  if (self->clipAttachment && self->clipAttachment->endSlot == slot->data) spSkeletonClipping_clipEnd2(self);
}

void spSkeletonClipping_clipEnd2(spSkeletonClipping* self) {
  if (!self->clipAttachment) return;
  self->clipAttachment = nullptr;
  // Clearing the outputs here leaves nothing from this clip for the next clip to append to.
  self->clippingPolygons = nullptr;
  spFloatArray_clear(self->clippedVertices);
  spFloatArray_clear(self->clippedUVs);
  spUnsignedShortArray_clear(self->clippedTriangles);
  spFloatArray_clear(self->clippingPolygon);
}

int spSkeletonClipping_isClipping(const spSkeletonClipping* self) { return self->clipAttachment != nullptr; }

void spSkeletonClipping_clipTriangles(spSkeletonClipping* self, float* vertices, int verticesLength,
                                      uint16_t* triangles, int trianglesLength, float* uvs, int stride) {
  spFloatArray* clipOutput = self->clipOutput;
  spFloatArray* clippedVertices = self->clippedVertices;
  spFloatArray* clippedUVs = self->clippedUVs;
  spUnsignedShortArray* clippedTriangles = self->clippedTriangles;
  // The outputs are cleared first, so each call returns only this call's triangles.
  spFloatArray_clear(clippedVertices);
  spFloatArray_clear(clippedUVs);
  spUnsignedShortArray_clear(clippedTriangles);
  if (!self->clippingPolygons) return;
  spFloatArray** polygons = self->clippingPolygons->items;
  const int polygonsCount = self->clippingPolygons->size;
  int index = 0;
  for (int i = 0; i + 2 < trianglesLength; i += 3) {
    int offset1 = triangles[i] * stride, offset2 = triangles[i + 1] * stride, offset3 = triangles[i + 2] * stride;
    // Triangles with an index past the given vertices are skipped.
    if (offset1 + 1 >= verticesLength || offset2 + 1 >= verticesLength || offset3 + 1 >= verticesLength) continue;
    // uvs are read at the same offsets and stride as the positions.
    float x1 = vertices[offset1], y1 = vertices[offset1 + 1], u1 = uvs[offset1], v1 = uvs[offset1 + 1];
    float x2 = vertices[offset2], y2 = vertices[offset2 + 1], u2 = uvs[offset2], v2 = uvs[offset2 + 1];
    float x3 = vertices[offset3], y3 = vertices[offset3 + 1], u3 = uvs[offset3], v3 = uvs[offset3 + 1];
    for (int p = 0; p < polygonsCount; ++p) {
      // s is where this piece's vertices start in the outputs.
      int s = clippedVertices->size;
      if (!Clip(self, x1, y1, x2, y2, x3, y3, polygons[p], clipOutput)) {
        // Wholly inside: the triangle passes unchanged and no further clip polygon is tried.
        float* cv = spFloatArray_setSize(clippedVertices, s + 6)->items;
        float* cu = spFloatArray_setSize(clippedUVs, s + 6)->items;
        const float positions[6] = {x1, y1, x2, y2, x3, y3}, coords[6] = {u1, v1, u2, v2, u3, v3};
        for (int k = 0; k < 6; ++k) {
          cv[s + k] = positions[k];
          cu[s + k] = coords[k];
        }
        int t = clippedTriangles->size;
        uint16_t* ct = spUnsignedShortArray_setSize(clippedTriangles, t + 3)->items;
        ct[t] = static_cast<uint16_t>(index);
        ct[t + 1] = static_cast<uint16_t>(index + 1);
        ct[t + 2] = static_cast<uint16_t>(index + 2);
        index += 3;
        break;
      }
      const int clipOutputLength = clipOutput->size;
      // An empty result means the triangle is outside this piece, so the next piece is tried.
      if (clipOutputLength == 0) continue;
      // Barycentric coordinates of each output point give its uv; a degenerate triangle keeps its first uv.
      float d0 = y2 - y3, d1 = x3 - x2, d2 = x1 - x3, d4 = y3 - y1;
      float denominator = d0 * d2 + d1 * (y1 - y3);
      float d = denominator != 0 ? 1 / denominator : 0;
      const int clipOutputCount = clipOutputLength >> 1;
      float* cv = spFloatArray_setSize(clippedVertices, s + clipOutputCount * 2)->items;
      float* cu = spFloatArray_setSize(clippedUVs, s + clipOutputCount * 2)->items;
      for (int ii = 0; ii < clipOutputLength; ii += 2) {
        float x = clipOutput->items[ii], y = clipOutput->items[ii + 1];
        cv[s] = x;
        cv[s + 1] = y;
        float c0 = x - x3, c1 = y - y3;
        float a = denominator != 0 ? (d0 * c0 + d1 * c1) * d : 1;
        float b = denominator != 0 ? (d4 * c0 + d2 * c1) * d : 0;
        float c = 1 - a - b;
        cu[s] = u1 * a + u2 * b + u3 * c;
        cu[s + 1] = v1 * a + v2 * b + v3 * c;
        s += 2;
      }
      // A convex result of k points gives k - 2 fan triangles around its first point; five points
      // give (index, index+1, index+2), (index, index+2, index+3) and (index, index+3, index+4).
      const int fanTriangles = clipOutputCount > 2 ? clipOutputCount - 2 : 0;
      int t = clippedTriangles->size;
      uint16_t* ct = spUnsignedShortArray_setSize(clippedTriangles, t + 3 * fanTriangles)->items;
      for (int k = 1; k <= fanTriangles; ++k) {
        ct[t] = static_cast<uint16_t>(index);
        ct[t + 1] = static_cast<uint16_t>(index + k);
        ct[t + 2] = static_cast<uint16_t>(index + k + 1);
        t += 3;
      }
      // index counts every vertex written so far, so the next piece's triangles point past this
      // one's.
      index += clipOutputCount;
    }
  }
}
