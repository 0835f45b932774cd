// Distances, directions, lengths along a direction, dot products and the angle difference.
#include <gtest/gtest.h>

#include <cmath>

#include "code/math_vector.h"
#include "support/builtin_call.h"

namespace {

// Directions are measured with y pointing down, so (0, 1) gives 270 and (0, -1) gives 90.
// Coincident points give 0. The fast entry matches each case.
TEST(MathVector, PointDirection) {
  const struct {
    double x1, y1, x2, y2, expected;
  } cases[] = {{0, 0, 0, 1, 270}, {0, 0, 0, -1, 90}, {0, 0, -1, 0, 180}, {3, 3, 3, 3, 0}, {0, 0, 1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CallReal(F_PointDirection, {c.x1, c.y1, c.x2, c.y2}), c.expected) << c.x2 << "," << c.y2;
    EXPECT_EQ(QJZSL_point_direction(c.x1, c.y1, c.x2, c.y2), c.expected);
  }
  // The expected value is the negated float atan2 in degrees; a negative result is lifted by
  // adding 360, as the (1, 1) case shows.
  const float a = atan2f(-1.0f, 1.0f) * 57.2957763671875f;
  EXPECT_EQ(CallReal(F_PointDirection, {0, 0, 1, -1}), static_cast<double>(-a));
  const float b = atan2f(1.0f, 1.0f) * 57.2957763671875f;
  EXPECT_EQ(CallReal(F_PointDirection, {0, 0, 1, 1}), static_cast<double>(360.0f - b));
}

// At 90 degrees the products snap to exactly 0 and -10. At 45 degrees the unsnapped float product
// comes back. The fast entries agree with the built-ins.
TEST(MathVector, LengthDirSnapsNearWholeProducts) {
  EXPECT_EQ(CallReal(F_LengthDirX, {10, 90}), 0.0);
  EXPECT_EQ(CallReal(F_LengthDirY, {10, 90}), -10.0);
  EXPECT_EQ(CallReal(F_LengthDirX, {10, 0}), 10.0);
  EXPECT_EQ(CallReal(F_LengthDirX, {10, 180}), -10.0);
  EXPECT_EQ(CallReal(F_LengthDirX, {10, 45}), static_cast<double>(10.0f * cosf(45.0f * 0.017453292f)));
  EXPECT_EQ(QJZSL_lengthdir_x(10, 90), 0.0);
  EXPECT_EQ(QJZSL_lengthdir_y(10, 90), -10.0);
  EXPECT_EQ(QJZSL_lengthdir_y(10, 30), CallReal(F_LengthDirY, {10, 30}));
}

TEST(MathVector, Distances) {
  // 3-4-5 and 2-3-6-7 give exact results. The 0.1 case is compared against float arithmetic.
  EXPECT_EQ(CallReal(F_PointDistance, {1, 1, 4, 5}), 5.0);
  EXPECT_EQ(CallReal(F_PointDistance_3D, {0, 0, 0, 2, 3, 6}), 7.0);
  EXPECT_EQ(CallReal(F_PointDistance, {0, 0, 0.1, 0.1}), static_cast<double>(sqrtf(0.1f * 0.1f + 0.1f * 0.1f)));
}

TEST(MathVector, DotProducts) {
  EXPECT_EQ(CallReal(F_DotProduct, {1, 2, 3, 4}), 11.0);
  EXPECT_EQ(CallReal(F_DotProduct_3D, {1, 2, 3, 4, 5, 6}), 32.0);
  // Normalised products divide by the vector lengths, so a zero-length vector gives NaN.
  EXPECT_EQ(CallReal(F_DotProduct_Normalised, {2, 0, 3, 0}), 1.0);
  EXPECT_EQ(CallReal(F_DotProduct_Normalised, {1, 0, 0, 1}), 0.0);
  EXPECT_EQ(CallReal(F_DotProduct_3D_Normalised, {0, 0, 2, 0, 0, -5}), -1.0);
  EXPECT_TRUE(std::isnan(CallReal(F_DotProduct_Normalised, {0, 0, 1, 0})));
  EXPECT_TRUE(std::isnan(CallReal(F_DotProduct_3D_Normalised, {1, 0, 0, 0, 0, 0})));
}

// The result is a - b wrapped into [-180, 180). 350 - 10 = 340 becomes -20, both 180 - 0 and 0 -
// 180 become -180, and -720 - 30 becomes -30.
TEST(MathVector, AngleDifference) {
  const struct {
    double a, b, expected;
  } cases[] = {{350, 10, -20}, {10, 350, 20}, {180, 0, -180}, {0, 180, -180}, {90, 0, 90}, {-720, 30, -30}};
  for (const auto& c : cases) EXPECT_EQ(CallReal(F_MathAngleDifference, {c.a, c.b}), c.expected) << c.a;
}

}  // namespace
