/*
 * Builds the area a view shows, either from a legacy view's position, size and angle or from a
 * camera's inverse view-projection matrix, and tests boxes and points against it. Every test first
 * compares against the integer bounds. For a turned area it then uses EdgeSide, the cross product
 * of an edge with the vector from that edge's start to the point, taken for each of the four edges
 * in corner order. A box is outside when all its corners lie outer of a single edge, and on the
 * boundary when it is not outside but some corner is strictly outer of an edge.
 */
#include "code/math_constants.h"
#include "runner/step/view_area.h"

#include <algorithm>
#include <cmath>

namespace {


// f_k(p) in single precision.
float EdgeSide(const ViewArea& a, int k, float px, float py) {
  // The & 3 wraps edge 3 back to corner 0, which closes the outline.
  const int next = (k + 1) & 3;
  const float ex = a.cornerX[next] - a.cornerX[k];
  const float ey = a.cornerY[next] - a.cornerY[k];
  return ex * (py - a.cornerY[k]) - ey * (px - a.cornerX[k]);
}

void BoundsFromCorners(ViewArea& a) {
  const auto [minX, maxX] = std::minmax({a.cornerX[0], a.cornerX[1], a.cornerX[2], a.cornerX[3]});
  const auto [minY, maxY] = std::minmax({a.cornerY[0], a.cornerY[1], a.cornerY[2], a.cornerY[3]});
  // The casts truncate toward zero, so the bounds of a turned area are not rounded as the unturned
  // ones are.
  a.left = static_cast<int32_t>(minX);
  a.right = static_cast<int32_t>(maxX);
  a.top = static_cast<int32_t>(minY);
  a.bottom = static_cast<int32_t>(maxY);
}

bool OutsideBounds(const ViewArea& a, const InstanceBBox& b) {
  // Boxes that only touch the bounds count as meeting them, because every comparison is strict.
  return b.right < a.left || a.right < b.left || b.bottom < a.top || a.bottom < b.top;
}

// The box corners left-top, right-top, right-bottom, left-bottom.
void BoxCorners(const InstanceBBox& b, float x[4], float y[4]) {
  x[0] = x[3] = static_cast<float>(b.left);
  x[1] = x[2] = static_cast<float>(b.right);
  y[0] = y[1] = static_cast<float>(b.top);
  y[2] = y[3] = static_cast<float>(b.bottom);
}

}  // namespace

ViewArea LegacyViewArea(float x, float y, float w, float h, float angle) {
  ViewArea a;
  if (angle <= 0.0001f) {
    a.left = static_cast<int32_t>(lrintf(x));
    a.top = static_cast<int32_t>(lrintf(y));
    a.right = static_cast<int32_t>(lrintf(x + w));
    a.bottom = static_cast<int32_t>(lrintf(y + h));
    return a;
  }
  // The angle is negated and converted to radians before the corners are turned about the view's
  // centre.
  const float r = -angle * kDegToRadF;
  const float s = std::sin(r), c = std::cos(r);
  const float hw = w / 2.0f, hh = h / 2.0f;
  const float cx = x + hw, cy = y + hh;
  // At angle 0 these give (x, y+h), (x+w, y+h), (x+w, y) and (x, y), which are the bottom-left,
  // bottom-right, top-right and top-left corners with y growing downwards.
  const float xs[4] = {cx - hw * c + hh * s, cx + hw * c + hh * s, cx + hw * c - hh * s, cx - hw * c - hh * s};
  const float ys[4] = {cy + hw * s + hh * c, cy - hw * s + hh * c, cy - hw * s - hh * c, cy + hw * s - hh * c};
  std::copy(xs, xs + 4, a.cornerX);
  std::copy(ys, ys + 4, a.cornerY);
  a.rotated = true;
  BoundsFromCorners(a);
  return a;
}

ViewArea CameraViewArea(const float m[16]) {
  ViewArea a;
  // The normalised-device corners (-1,1), (1,1), (1,-1) and (-1,-1) are mapped through the matrix
  // in that order.
  constexpr float us[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
  constexpr float vs[4] = {1.0f, 1.0f, -1.0f, -1.0f};
  for (int k = 0; k < 4; ++k) {
    a.cornerX[k] = m[0] * us[k] + m[4] * vs[k] + m[12];
    a.cornerY[k] = m[1] * us[k] + m[5] * vs[k] + m[13];
  }
  a.rotated = true;
  BoundsFromCorners(a);
  return a;
}

bool BoxOutsideView(const ViewArea& a, const InstanceBBox& b) {
  if (OutsideBounds(a, b)) return true;
  if (!a.rotated) return false;
  float x[4], y[4];
  BoxCorners(b, x, y);
  for (int k = 0; k < 4; ++k) {
    bool allOuter = true;
    // A corner lying on the edge still counts as outer, so a box that touches the outline from
    // outside is outside.
    for (int i = 0; i < 4 && allOuter; ++i) allOuter = EdgeSide(a, k, x[i], y[i]) >= 0.0f;
    if (allOuter) return true;
  }
  return false;
}

bool BoxOnViewBoundary(const ViewArea& a, const InstanceBBox& b) {
  if (OutsideBounds(a, b)) return false;
  // An unturned box is on the boundary unless it lies strictly inside on all four sides; a box
  // whose left equals a.left qualifies.
  if (!a.rotated) return !(b.right < a.right && b.left > a.left && b.bottom < a.bottom && b.top > a.top);
  float x[4], y[4];
  BoxCorners(b, x, y);
  bool someOuter = false;
  for (int k = 0; k < 4; ++k) {
    bool allOuter = true;
    for (int i = 0; i < 4; ++i) {
      const float f = EdgeSide(a, k, x[i], y[i]);
      allOuter = allOuter && f >= 0.0f;
      // Only a corner strictly outer of an edge counts; a box whose corners merely lie on the
      // edges is not on the boundary.
      someOuter = someOuter || f > 0.0f;
    }
    if (allOuter) return false;
  }
  return someOuter;
}

bool PointOutsideView(const ViewArea& a, float x, float y) {
  if (x < static_cast<float>(a.left) || x > static_cast<float>(a.right) || y < static_cast<float>(a.top) ||
      y > static_cast<float>(a.bottom))
    return true;
  if (!a.rotated) return false;
  for (int k = 0; k < 4; ++k)
    if (EdgeSide(a, k, x, y) > 0.0f) return true;
  return false;
}
