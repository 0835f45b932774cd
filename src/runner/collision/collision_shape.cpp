/*
 * Builds the rotated box of an instance and runs separating-axis tests of it against another box,
 * a point, a segment or an ellipse. getPoints gives four corners in cyclic order, and sa_getAxes
 * takes the normals of the first two edges. Each test projects both sides on every axis and
 * reports no collision as soon as one axis separates them.
 */
#include "runner/collision/collision_shape.h"

#include <algorithm>
#include <cmath>

#include "resource/sprite.h"
#include "runner/instance/instance.h"

namespace {
// Strict on both sides: projections that only touch at an end point do not overlap.
bool Overlaps(const SAProjection& a, const SAProjection& b) { return a.max > b.min && b.max > a.min; }

SAAxis Normal(float ex, float ey) {
  const float length = std::sqrt(ex * ex + ey * ey);
  // A zero-length edge gives the zero axis, on which every projection is 0, so Overlaps fails
  // there because 0 > 0 is false.
  if (!(length > 0.0f)) return {0.0f, 0.0f};
  return {-ey / length, ex / length};
}
}  // namespace

SAShape getPoints(const CInstance* inst, const CSprite* sprite) {
  const double a = -static_cast<double>(inst->i_imageangle) * 3.141592653589793 / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double L = sprite->m_bboxLeft, R = sprite->m_bboxRight, T = sprite->m_bboxTop, B = sprite->m_bboxBottom;
  const double ox = sprite->m_xOrigin, oy = sprite->m_yOrigin;
  const double xs = inst->i_imagescalex, ys = inst->i_imagescaley;
  // Right and bottom get +1 so the last pixel column and row are covered; e.g. left 0, right 15,
  // origin 8 and scale 2 give X0 = -16 and X1 = 16.
  const double X0 = (std::min(L, R) - ox) * xs, X1 = (std::max(L, R) - ox + 1.0) * xs;
  const double Y0 = (std::min(T, B) - oy) * ys, Y1 = (std::max(T, B) - oy + 1.0) * ys;
  const double tx = static_cast<double>(inst->i_x) - 0.5, ty = static_cast<double>(inst->i_y) - 0.5;
  const double cx[4] = {X0, X1, X1, X0}, cy[4] = {Y0, Y0, Y1, Y1};
  SAShape shape;
  for (int i = 0; i < 4; ++i) {
    // The angle and scale are applied whether or not the sprite is a rotated rectangle.
    shape.x[i] = static_cast<float>(c * cx[i] - s * cy[i] + tx);
    shape.y[i] = static_cast<float>(s * cx[i] + c * cy[i] + ty);
  }
  return shape;
}

void sa_getAxes(const SAShape& shape, SAAxis axes[2]) {
  // Two edges suffice for a rectangle, whose edges 2-3 and 3-0 are parallel to edges 0-1 and 1-2.
  for (int i = 0; i < 2; ++i) axes[i] = Normal(shape.x[i + 1] - shape.x[i], shape.y[i + 1] - shape.y[i]);
}

SAProjection sa_getProjection(const SAShape& shape, const SAAxis& axis) {
  SAProjection p{shape.x[0] * axis.x + shape.y[0] * axis.y, 0.0f};
  p.max = p.min;
  for (int i = 1; i < 4; ++i) {
    const float d = shape.x[i] * axis.x + shape.y[i] * axis.y;
    p.min = std::min(p.min, d);
    p.max = std::max(p.max, d);
  }
  return p;
}

SAAxis sa_getAxisLine(float x1, float y1, float x2, float y2) { return Normal(x2 - x1, y2 - y1); }

SAProjection sa_getProjectionLine(float x1, float y1, float x2, float y2, const SAAxis& axis) {
  const float a = x1 * axis.x + y1 * axis.y, b = x2 * axis.x + y2 * axis.y;
  return {std::min(a, b), std::max(a, b)};
}

bool sa_checkCollision(const SAShape& a, const SAShape& b) {
  SAAxis axes[4];
  sa_getAxes(a, axes);
  sa_getAxes(b, axes + 2);
  // The four axes are each shape's two edge normals; a single separating axis proves no overlap.
  for (const SAAxis& axis : axes)
    if (!Overlaps(sa_getProjection(a, axis), sa_getProjection(b, axis))) return false;
  return true;
}

bool sa_checkCollisionPoint(const SAShape& shape, float px, float py) {
  SAAxis axes[2];
  sa_getAxes(shape, axes);
  for (const SAAxis& axis : axes) {
    const SAProjection p = sa_getProjection(shape, axis);
    const float d = px * axis.x + py * axis.y;
    // A point whose projection equals the shape's min or max, that is a point on the edge, counts
    // as outside.
    if (!(d > p.min && d < p.max)) return false;
  }
  return true;
}

bool sa_checkCollisionLine(const SAShape& shape, float x1, float y1, float x2, float y2) {
  SAAxis axes[3];
  sa_getAxes(shape, axes);
  axes[2] = sa_getAxisLine(x1, y1, x2, y2);
  for (const SAAxis& axis : axes) {
    if (axis.x == 0.0f && axis.y == 0.0f) continue;  // a segment of no length has no normal
    if (!Overlaps(sa_getProjection(shape, axis), sa_getProjectionLine(x1, y1, x2, y2, axis))) return false;
  }
  return true;
}

bool sa_checkCollisionEllipse(const SAShape& shape, float cx, float cy, float rx, float ry) {
  // With rx 10 and ry 5, k is 0.5: the shape's x and the centre's x are halved, and the circle
  // then projects on any unit axis as the centre's projection ± 5.
  const float k = std::fabs(ry / rx), r = std::fabs(ry);
  SAShape scaled = shape;
  for (float& x : scaled.x) x *= k;
  const float sx = cx * k;
  SAAxis axes[2];
  sa_getAxes(scaled, axes);
  for (const SAAxis& axis : axes) {
    const float d = sx * axis.x + cy * axis.y;
    if (!Overlaps(sa_getProjection(scaled, axis), {d - r, d + r})) return false;
  }
  return true;
}
