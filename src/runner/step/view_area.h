#pragma once
// The area of the room a view shows, for the outside-view and boundary-view events: integer bounds and, for a
// turned view, its four corners (bottom-left, bottom-right, top-right, top-left of the unturned rectangle,
// y growing downwards). For edge k from corner k to corner k + 1, f_k(p) >= 0 means p lies on the outer
// side of that edge or on it.
#include <cstdint>

#include "runner/instance/instance.h"

struct ViewArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool rotated = false;
  float cornerX[4] = {};
  float cornerY[4] = {};
};

// A legacy view at (x, y) of size w x h turned by `angle` degrees: up to 0.0001 degrees (negative angles
// included) the rounded rectangle, otherwise the turned corners with truncated bounds.
ViewArea LegacyViewArea(float x, float y, float w, float h, float angle);
// A camera's view from its inverse view-projection matrix m (column-major: a point (u, v) of normalised
// device space maps to (m0 u + m4 v + m12, m1 u + m5 v + m13)); always counted as turned.
ViewArea CameraViewArea(const float m[16]);

// Outside-view test of a bounding box: outside the bounds, or (turned) wholly on the outer side of an edge.
bool BoxOutsideView(const ViewArea& area, const InstanceBBox& box);
// Boundary-view test of a bounding box that meets the bounds: not strictly inside (unturned), or crossing
// the outline (turned). False when the box does not meet the bounds.
bool BoxOnViewBoundary(const ViewArea& area, const InstanceBBox& box);
// Outside-view test of a point (an instance without sprite or mask): outside the bounds, or (turned) on the
// outer side of some edge. A point on an edge is inside.
bool PointOutsideView(const ViewArea& area, float x, float y);
