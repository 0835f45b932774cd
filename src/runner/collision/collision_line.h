#pragma once
// The box stage of the segment test: the segment ordered left to right and clipped to the box's columns.
struct InstanceBBox;

struct CollisionSegment {
  float xL, yL, xR, yR;
  bool meets;  // the clipped segment reaches the box's rows
};

// Orders the end points so that xL <= xR, moves the left end to the box's left edge and the right end to
// right + 1 when beyond them (y following the slope), and tells whether the result reaches the rows.
CollisionSegment ClipSegmentToBox(const InstanceBBox& box, float x1, float y1, float x2, float y2);
