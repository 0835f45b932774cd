#pragma once
// Separating-axis tests on four-cornered shapes (corners in cyclic order, single precision), and the
// rotated box of an instance's collision sprite.
class CInstance;
class CSprite;

struct SAShape {
  float x[4];
  float y[4];
};
struct SAAxis {
  float x, y;
};
struct SAProjection {
  float min, max;
};

// The instance's rotated collision box, computed in double precision: the sprite box scaled about the
// origin, turned by minus the image angle and moved to (x - 0.5, y - 0.5).
SAShape getPoints(const CInstance* inst, const CSprite* sprite);
// The unit normals of the first and second edges.
void sa_getAxes(const SAShape& shape, SAAxis axes[2]);
SAProjection sa_getProjection(const SAShape& shape, const SAAxis& axis);
// The unit normal of the segment, and the segment's projection on an axis.
SAAxis sa_getAxisLine(float x1, float y1, float x2, float y2);
SAProjection sa_getProjectionLine(float x1, float y1, float x2, float y2, const SAAxis& axis);
// On each of the four axes each shape's largest projection is strictly above the other's smallest.
bool sa_checkCollision(const SAShape& a, const SAShape& b);
// The point's projection lies strictly inside the shape's on both of its axes.
bool sa_checkCollisionPoint(const SAShape& shape, float px, float py);
// On the shape's two axes and the segment's normal the projections overlap strictly.
bool sa_checkCollisionLine(const SAShape& shape, float x1, float y1, float x2, float y2);
// The shape's x coordinates and the centre's x scaled by |ry / rx| make the ellipse a circle of radius |ry|;
// on both axes of the scaled shape its projection overlaps the centre's projection +- |ry| strictly.
bool sa_checkCollisionEllipse(const SAShape& shape, float cx, float cy, float rx, float ry);
