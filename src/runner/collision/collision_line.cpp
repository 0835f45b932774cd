/*
 * Narrows a line test to the part of the segment inside an instance box's columns, and says
 * whether that part can reach the box's rows.
 */
#include "runner/collision/collision_line.h"

#include "runner/instance/instance.h"

CollisionSegment ClipSegmentToBox(const InstanceBBox& box, float x1, float y1, float x2, float y2) {
  CollisionSegment s{x1, y1, x2, y2, false};
  if (x2 < x1) s = {x2, y2, x1, y1, false};
  const float left = static_cast<float>(box.left), right = static_cast<float>(box.right);
  if (s.xL < left) {
    s.yL += (left - s.xL) * (s.yR + 1.0f - s.yL) / (s.xR + 1.0f - s.xL);
    s.xL = left;
  }
  if (s.xR > right + 1.0f) {
    s.yR += (right + 1.0f - s.xR) * (s.yR + 1.0f - s.yL) / (s.xR + 1.0f - s.xL);
    s.xR = right + 1.0f;
  }
  const float top = static_cast<float>(box.top), bottom = static_cast<float>(box.bottom);
  // The segment misses only when both clipped ends lie above the top row, or both lie at or below
  // bottom + 1.
  s.meets = !(s.yL < top && s.yR < top) && !(s.yL >= bottom + 1.0f && s.yR >= bottom + 1.0f);
  return s;
}
