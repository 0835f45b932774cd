// The geometry built-ins, called by name: closed edges, reversed corners, the triangle's half-open edge,
// separating axes that only touch, and degenerate shapes.
#include "gameplay/geometry_functions.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_table.h"

namespace {

// One call and its exact expected real result. The arguments are in call order: the point or the
// first rectangle first, then the shape. The rectangle built-ins return 0 when the shapes are
// apart, 1 when the first lies inside, and 2 otherwise; touching, crossing and containing the
// other all give 2.
struct Case {
  const char* what;
  const char* name;
  std::vector<double> args;
  double expected;
};

// Triangle a (0, 0), b (8, 0), c (0, 8): its determinant is a power of two, so the edge tests are exact.
const Case kCases[] = {
    {"reversed corners hold nothing", "point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},
    {"corner of the rectangle", "point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
    {"just outside", "point_in_rectangle", {10.5, 5, 0, 0, 10, 10}, 0},
    {"vertex a", "point_in_triangle", {0, 0, 0, 0, 8, 0, 0, 8}, 1},
    {"edge a-b", "point_in_triangle", {4, 0, 0, 0, 8, 0, 0, 8}, 1},
    {"midpoint of edge b-c", "point_in_triangle", {4, 4, 0, 0, 8, 0, 0, 8}, 0},
    {"inside", "point_in_triangle", {1, 1, 0, 0, 8, 0, 0, 8}, 1},
    {"outside", "point_in_triangle", {-1, 1, 0, 0, 8, 0, 0, 8}, 0},
    {"degenerate triangle", "point_in_triangle", {2, 2, 0, 0, 4, 4, 8, 8}, 0},
    {"degenerate triangle at its vertex", "point_in_triangle", {0, 0, 0, 0, 4, 4, 8, 8}, 0},
    {"triangle shrunk to a point", "point_in_triangle", {3, 3, 3, 3, 3, 3, 3, 3}, 0},
    {"on the circle", "point_in_circle", {3, 4, 0, 0, 5}, 1},
    {"beyond the circle", "point_in_circle", {3, 4.01, 0, 0, 5}, 0},
    {"rectangle with itself", "rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1},
    {"inside, corners given reversed", "rectangle_in_rectangle", {8, 8, 2, 2, 10, 10, 0, 0}, 1},
    {"sharing an edge", "rectangle_in_rectangle", {10, 0, 20, 10, 0, 0, 10, 10}, 2},
    {"plus sign", "rectangle_in_rectangle", {4, 0, 6, 10, 0, 4, 10, 6}, 2},
    {"containing the other", "rectangle_in_rectangle", {0, 0, 10, 10, 4, 4, 6, 6}, 2},
    {"disjoint", "rectangle_in_rectangle", {0, 0, 10, 10, 11, 0, 20, 10}, 0},
    {"rectangle inside the triangle", "rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 8, 0, 0, 8}, 1},
    {"one corner inside", "rectangle_in_triangle", {1, 1, 20, 20, 0, 0, 8, 0, 0, 8}, 2},
    {"touching edge b-c from outside", "rectangle_in_triangle", {4, 4, 10, 10, 0, 0, 8, 0, 0, 8}, 0},
    {"touching edge a-b from above", "rectangle_in_triangle", {1, -5, 4, 0, 0, 0, 8, 0, 0, 8}, 2},
    {"triangle inside the rectangle", "rectangle_in_triangle", {-10, -10, 20, 20, 0, 0, 8, 0, 0, 8}, 2},
    {"apart across the hypotenuse", "rectangle_in_triangle", {6, 6, 10, 10, 0, 0, 8, 0, 0, 8}, 0},
    {"circle inside a large rectangle", "rectangle_in_circle", {0, 0, 100, 100, 50, 50, 10}, 2},
    {"rectangle inside the circle", "rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 10}, 1},
    {"rectangle beyond the circle", "rectangle_in_circle", {20, 0, 30, 10, 0, 0, 10}, 0},
    {"rectangle touching the circle", "rectangle_in_circle", {10, -5, 30, 5, 0, 0, 10}, 2},
    {"touching, corners given reversed", "rectangle_in_circle", {30, 5, 10, -5, 0, 0, 10}, 2},
    {"inside, corners given reversed", "rectangle_in_circle", {1, 1, -1, -1, 0, 0, 10}, 1},
    {"inside, one axis reversed", "rectangle_in_circle", {-1, 1, 1, -1, 0, 0, 10}, 1},
    {"beyond, corners given reversed", "rectangle_in_circle", {30, 10, 20, 0, 0, 0, 10}, 0},
};

}  // namespace

// The table is registered once for all cases, and each result is compared exactly. Boundaries are
// closed for rectangles and circles: the point (3, 4) at distance 5 from the centre is inside a
// circle of radius 5. The triangle's edge b-c is open: its midpoint (4, 4) is outside, while
// points on edge a-b, such as (4, 0), are inside. Collinear corners hold nothing, not even their
// own vertex.
TEST(GeometryFunctions, Cases) {
  GameFunctionTable table;
  for (const Case& c : kCases)
    EXPECT_EQ(CallGame(c.name, nullptr, nullptr, c.args), c.expected) << c.name << ": " << c.what;
}
