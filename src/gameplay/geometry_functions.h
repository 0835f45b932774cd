#pragma once
// Geometric predicates over points, rectangles, triangles and circles, in single precision. The rectangle
// tests answer 0 (apart), 1 (the rectangle lies wholly inside the other shape) or 2 (they overlap otherwise).
#include "code/function_table.h"

// The barycentric test: points on the edges through the first vertex count as inside, points on the edge
// between the second and third as outside; a degenerate triangle contains nothing.
bool Point_In_Triangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);

// point_in_rectangle(px, py, x1, y1, x2, y2): closed, corners not reordered.
MX_BUILTIN(F_Point_In_Rectangle);
MX_BUILTIN(F_Point_In_Triangle);
// point_in_circle(px, py, cx, cy, r): the circle itself included.
MX_BUILTIN(F_Point_In_Circle);
// rectangle_in_rectangle(sx1, sy1, sx2, sy2, dx1, dy1, dx2, dy2): both normalised; 2 whenever the closed
// rectangles share a point and s is not wholly inside d.
MX_BUILTIN(F_Rectangle_In_Rectangle);
// rectangle_in_triangle(sx1, sy1, sx2, sy2, x1, y1, x2, y2, x3, y3): corners tested, then separating axes
// (touching along an axis counts as apart).
MX_BUILTIN(F_Rectangle_In_Triangle);
// rectangle_in_circle(sx1, sy1, sx2, sy2, cx, cy, r): the corners normalised, as rectangle_in_rectangle does.
MX_BUILTIN(F_Rectangle_In_Circle);
