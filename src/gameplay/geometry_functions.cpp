/*
 * Single-precision containment and overlap tests behind the geometry built-ins. Each built-in
 * reads a fixed number of float arguments and builds Point, Rect or triangle arrays from them. The
 * rectangle tests first count, through CornerVerdict, how many of the rectangle's corners lie in
 * the other shape. Only when none do do they fall back to an overlap test: edge crossings for
 * rectangles, separating axes for triangles, or the nearest point for circles.
 */
#include "gameplay/geometry_functions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "code/builtin_args.h"
#include "code/builtin_result.h"

namespace {
struct Point {
  float x, y;
};

// A closed rectangle with its corners in order.
struct Rect {
  float l, t, r, b;
  // Inclusive on every edge, and it holds nothing unless l <= r and t <= b.
  bool Holds(Point p) const { return p.x >= l && p.x <= r && p.y >= t && p.y <= b; }
};

Rect Normalised(float x1, float y1, float x2, float y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Arguments first .. first + n - 1 as floats.
template <int N>
void ReadFloats(int argc, RValue* args, float (&out)[N]) {
  // Reading always starts at argument 0, and the array size alone fixes how many floats are read.
  for (int i = 0; i < N; ++i) out[i] = ArgFloat(argc, args, i);
}

// 1 when every one of the four corners passes, 2 when some do, 0 when none do.
template <typename Test>
int CornerVerdict(const Point (&corners)[4], Test holds) {
  const int inside = static_cast<int>(std::count_if(std::begin(corners), std::end(corners), holds));
  // For example, three corners inside gives 2, and four gives 1.
  return inside == 4 ? 1 : inside > 0 ? 2 : 0;
}

// Whether the projections of the triangle and the rectangle's corners onto the axis are apart (touching
// counts as apart).
bool Separates(Point axis, const Point (&triangle)[3], const Point (&corners)[4]) {
  auto dot = [&](Point p) { return axis.x * p.x + axis.y * p.y; };
  float triMin = dot(triangle[0]), triMax = triMin;
  for (const Point& p : triangle) triMin = std::min(triMin, dot(p)), triMax = std::max(triMax, dot(p));
  float rectMin = dot(corners[0]), rectMax = rectMin;
  for (const Point& p : corners) rectMin = std::min(rectMin, dot(p)), rectMax = std::max(rectMax, dot(p));
  // Using <= makes projections that merely meet count as separated.
  return triMax <= rectMin || rectMax <= triMin;
}
}  // namespace

bool Point_In_Triangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float ax = x3 - x1, ay = y3 - y1;  // A = c - a
  const float bx = x2 - x1, by = y2 - y1;  // B = b - a
  const float qx = px - x1, qy = py - y1;  // P = p - a
  const float aa = ax * ax + ay * ay, ab = ax * bx + ay * by, bb = bx * bx + by * by;
  const float ap = ax * qx + ay * qy, bp = bx * qx + by * qy;
  // This is the determinant of the Gram matrix of A and B. It is zero when the vertices are
  // collinear or coincide, and the resulting infinite or NaN inverse is rejected on the next line.
  const float inv = 1.0f / (aa * bb - ab * ab);
  if (!std::isfinite(inv)) return false;
  // u is the weight along A, towards the third vertex, and w the weight along B, towards the
  // second. With a=(0,0), b=(1,0), c=(0,1) and p=(0.25,0.25): aa=1, ab=0, bb=1 and ap=bp=0.25, so
  // u=w=0.25 and the sum 0.5 < 1 puts p inside.
  const float u = (bb * ap - ab * bp) * inv;
  const float w = (aa * bp - ab * ap) * inv;
  // The strict comparison on u + w leaves points on the edge from the second to the third vertex
  // outside.
  return u >= 0.0f && w >= 0.0f && u + w < 1.0f;
}

MX_BUILTIN(F_Point_In_Rectangle) {
  float a[6];
  ReadFloats(argc, args, a);
  const Rect r{a[2], a[3], a[4], a[5]};  // as given: reversed corners hold nothing
  Result_SetReal(result, r.Holds({a[0], a[1]}) ? 1.0 : 0.0);
}

MX_BUILTIN(F_Point_In_Triangle) {
  float a[8];
  ReadFloats(argc, args, a);
  Result_SetReal(result, Point_In_Triangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]) ? 1.0 : 0.0);
}

MX_BUILTIN(F_Point_In_Circle) {
  float a[5];
  ReadFloats(argc, args, a);
  const float dx = a[0] - a[2], dy = a[1] - a[3];
  // The boundary counts as inside. With a negative radius nothing passes, since the root is never
  // negative.
  Result_SetReal(result, std::sqrt(dx * dx + dy * dy) <= a[4] ? 1.0 : 0.0);
}

MX_BUILTIN(F_Rectangle_In_Rectangle) {
  float a[8];
  ReadFloats(argc, args, a);
  const Rect s = Normalised(a[0], a[1], a[2], a[3]), d = Normalised(a[4], a[5], a[6], a[7]);
  const Point sCorners[4] = {{s.l, s.t}, {s.r, s.t}, {s.r, s.b}, {s.l, s.b}};
  // A verdict of 1 means all four corners of s lie in d.
  int verdict = CornerVerdict(sCorners, [&](Point p) { return d.Holds(p); });
  if (verdict == 0) {
    const Point dCorners[4] = {{d.l, d.t}, {d.r, d.t}, {d.r, d.b}, {d.l, d.b}};
    // Edge crossings: a vertical edge of one against a horizontal edge of the other.
    const Point crossings[8] = {{d.l, s.t}, {d.r, s.t}, {d.r, s.b}, {d.l, s.b},
                                {s.l, d.t}, {s.r, d.t}, {s.r, d.b}, {s.l, d.b}};
    // With no corner of s inside d, the two can still overlap. Either a corner of d lies in s, or
    // they form a cross, which shows up as an edge crossing point lying in both rectangles.
    const bool touching =
        std::any_of(std::begin(dCorners), std::end(dCorners), [&](Point p) { return s.Holds(p); }) ||
        std::any_of(std::begin(crossings), std::end(crossings),
                    [&](Point p) { return s.Holds(p) && d.Holds(p); });
    verdict = touching ? 2 : 0;
  }
  Result_SetReal(result, verdict);
}

MX_BUILTIN(F_Rectangle_In_Triangle) {
  float a[10];
  ReadFloats(argc, args, a);
  // The corners are taken from the arguments as given, not normalised.
  const Point corners[4] = {{a[0], a[1]}, {a[2], a[1]}, {a[2], a[3]}, {a[0], a[3]}};
  const Point tri[3] = {{a[4], a[5]}, {a[6], a[7]}, {a[8], a[9]}};
  int verdict = CornerVerdict(corners, [&](Point p) {
    return Point_In_Triangle(p.x, p.y, tri[0].x, tri[0].y, tri[1].x, tri[1].y, tri[2].x, tri[2].y);
  });
  if (verdict == 0) {
    // The rectangle is axis-aligned, so its two edge directions suffice for it. Each triangle axis
    // is an edge rotated by a quarter turn, which is that edge's normal.
    const Point axes[5] = {{0.0f, 1.0f},
                           {1.0f, 0.0f},
                           {tri[0].y - tri[1].y, tri[1].x - tri[0].x},
                           {tri[1].y - tri[2].y, tri[2].x - tri[1].x},
                           {tri[2].y - tri[0].y, tri[0].x - tri[2].x}};
    const bool apart = std::any_of(std::begin(axes), std::end(axes),
                                   [&](Point axis) { return Separates(axis, tri, corners); });
    // When no axis separates the shapes they overlap, and the verdict is 2.
    verdict = apart ? 0 : 2;
  }
  Result_SetReal(result, verdict);
}

MX_BUILTIN(F_Rectangle_In_Circle) {
  float a[7];
  ReadFloats(argc, args, a);
  // Squared distances are compared, so no square root is needed.
  const float cx = a[4], cy = a[5], r2 = a[6] * a[6];
  auto inCircle = [&](Point p) {
    const float dx = p.x - cx, dy = p.y - cy;
    return dx * dx + dy * dy <= r2;
  };
  // The rectangle's point nearest the centre, the corners in either order.
  const Rect s = Normalised(a[0], a[1], a[2], a[3]);
  // Clamping the centre into the rectangle gives its nearest point. For example, with x from 0 to
  // 10 and the centre at (15, 5), the nearest point is (10, 5). When that point is outside the
  // circle, the shapes are apart.
  const Point nearest{std::min(s.r, std::max(s.l, cx)), std::min(s.b, std::max(s.t, cy))};
  int verdict = 0;
  if (inCircle(nearest)) {
    const Point corners[4] = {{s.l, s.t}, {s.r, s.t}, {s.r, s.b}, {s.l, s.b}};
    // Once the nearest point is inside, the answer is 1 if all corners are inside and 2 otherwise.
    verdict = CornerVerdict(corners, inCircle) == 1 ? 1 : 2;
  }
  Result_SetReal(result, verdict);
}
