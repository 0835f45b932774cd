// The 4x4 matrix builders and operations: rotations, products, axis rotation, projections (and their
// degenerate arguments), inversion and the look-at view.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "gfx/matrix.h"

namespace {

// Elements 0, 5, 10 and 15, where i % 5 is zero, form the diagonal.
qjMatrix Identity() {
  qjMatrix m;
  for (int i = 0; i < 16; ++i) m.m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  return m;
}
qjMatrix Scaling(float x, float y, float z) {
  qjMatrix m = Identity();
  m.m[0] = x;
  m.m[5] = y;
  m.m[10] = z;
  return m;
}
// The translation sits in elements 12 to 14, the last row, as row vectors times the matrix need.
qjMatrix Translation(float x, float y, float z) {
  qjMatrix m = Identity();
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}
// p x M for the row vector (x, y, z, 1): the four results.
std::array<float, 4> Apply(const qjMatrix& m, float x, float y, float z) {
  std::array<float, 4> out{};
  // Output c is the dot product of (x, y, z, 1) with column c, elements c, 4 + c, 8 + c and 12 +
  // c.
  for (int c = 0; c < 4; ++c) out[c] = x * m.m[c] + y * m.m[4 + c] + z * m.m[8 + c] + m.m[12 + c];
  return out;
}
void ExpectNear(const qjMatrix& a, const qjMatrix& b) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
}
void ExpectIdentity(const qjMatrix& m) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
}
// A matrix of garbage, to show that the builders write every element.
qjMatrix Filled() {
  qjMatrix m;
  for (float& e : m.m) e = 77.0f;
  return m;
}

TEST(Matrix, RotationsAndProducts) {
  qjMatrix z = Filled();
  // Angles are in degrees: 90 about z turns (1, 0, 0) into (0, -1, 0) and leaves w at exactly 1.
  qjMatrix::SetZRotation(z, 90);
  const auto p = Apply(z, 1, 0, 0);
  EXPECT_NEAR(p[0], 0.0f, 1e-6f);
  EXPECT_NEAR(p[1], -1.0f, 1e-6f);
  EXPECT_EQ(p[3], 1.0f);
  qjMatrix x = Filled(), y = Filled();
  qjMatrix::SetXRotation(x, 90);
  qjMatrix::SetYRotation(y, 90);
  // About x, +y goes to -z; about y, +x goes to +z.
  EXPECT_NEAR(Apply(x, 0, 1, 0)[2], -1.0f, 1e-6f);
  EXPECT_NEAR(Apply(y, 1, 0, 0)[2], 1.0f, 1e-6f);

  // A translation then a rotation: the point moves first, then turns about the origin.
  qjMatrix product = Filled();
  // Multiply applies its first factor first: the origin moves to (1, 0, 0), then the 90 degree
  // turn takes it to (0, -1).
  qjMatrix::Multiply(product, Translation(1, 0, 0), z);
  const auto q = Apply(product, 0, 0, 0);
  EXPECT_NEAR(q[0], 0.0f, 1e-6f);
  EXPECT_NEAR(q[1], -1.0f, 1e-6f);
  qjMatrix t = Filled();
  qjMatrix::Transpose(t, product);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.m[4 * r + c], product.m[4 * c + r]);

  qjVector3 axis{0, 0, 2};
  qjMatrix around = Filled(), minus = Filled();
  // The axis is normalized in place, (0, 0, 2) to (0, 0, 1), and 30 degrees about it equals
  // SetZRotation by -30.
  qjMatrix::CreateRotationAxis(around, axis, 30);
  qjMatrix::SetZRotation(minus, -30);
  EXPECT_EQ(axis.x, 0.0f);
  EXPECT_EQ(axis.y, 0.0f);
  EXPECT_EQ(axis.z, 1.0f);
  ExpectNear(around, minus);
}

TEST(Matrix, ProjectionsMapDepthToZeroAndOne) {
  struct Degenerate {
    const char* what;
    void (*build)(qjMatrix&);
  };
  // Each degenerate argument set makes the builder write the identity; starting from Filled shows
  // all 16 elements are written.
  const Degenerate degenerate[] = {
      {"ortho zero width", [](qjMatrix& m) { qjMatrix::OrthoLH(m, 0, 480, 1, 32000); }},
      {"perspective near = far", [](qjMatrix& m) { qjMatrix::PerspectiveLH(m, 640, 480, 5, 5); }},
      {"ortho NaN height", [](qjMatrix& m) { qjMatrix::OrthoLH(m, 640, NAN, 1, 32000); }},
      {"fov zero aspect", [](qjMatrix& m) { qjMatrix::PerspectiveFovLH(m, 1, 0, 1, 100); }},
  };
  for (const Degenerate& d : degenerate) {
    SCOPED_TRACE(d.what);
    qjMatrix m = Filled();
    d.build(m);
    ExpectIdentity(m);
  }
  qjMatrix ortho = Filled();
  // With width 640 and height -480, x = 320 gives 2 x 320 / 640 = 1 and y = 240 gives 2 x 240 /
  // -480 = -1; depth 1 maps to 0 and 32000 to 1.
  qjMatrix::OrthoLH(ortho, 640, -480, 1, 32000);
  EXPECT_NEAR(Apply(ortho, 0, 0, 1)[2], 0.0f, 1e-6f);
  EXPECT_NEAR(Apply(ortho, 0, 0, 32000)[2], 1.0f, 1e-6f);
  EXPECT_NEAR(Apply(ortho, 320, 240, 1)[0], 1.0f, 1e-6f);
  EXPECT_NEAR(Apply(ortho, 320, 240, 1)[1], -1.0f, 1e-6f);  // a negative height turns y over
  struct Perspective {
    const char* what;
    void (*build)(qjMatrix&);
  };
  const Perspective perspective[] = {
      {"size", [](qjMatrix& m) { qjMatrix::PerspectiveLH(m, 640, 480, 1, 32000); }},
      {"field of view", [](qjMatrix& m) { qjMatrix::PerspectiveFovLH(m, 1.0f, 4.0f / 3.0f, 1, 32000); }},
  };
  for (const Perspective& p : perspective) {
    SCOPED_TRACE(p.what);
    qjMatrix m = Filled();
    p.build(m);
    const auto nearPoint = Apply(m, 0, 0, 1);
    const auto farPoint = Apply(m, 0, 0, 32000);
    EXPECT_NEAR(nearPoint[2] / nearPoint[3], 0.0f, 1e-5f);
    EXPECT_NEAR(farPoint[2] / farPoint[3], 1.0f, 1e-5f);
  }
  qjMatrix fov = Filled();
  // fovy = 2 atan(1) gives a y scale of 1 / tan(fovy / 2) = 1, and the x scale is that over the
  // aspect, 1 / 2.
  qjMatrix::PerspectiveFovLH(fov, 2.0f * std::atan(1.0f), 2.0f, 1, 10);  // tan(fovy / 2) = 1
  EXPECT_FLOAT_EQ(fov.m[0], 0.5f);
  EXPECT_FLOAT_EQ(fov.m[5], 1.0f);
}

TEST(Matrix, InvertAndLookAt) {
  qjMatrix singular = Scaling(2, 4, 8);
  // Zeroing the second row makes the matrix singular; Invert then returns false and leaves every
  // element as it was.
  singular.m[4] = singular.m[5] = singular.m[6] = singular.m[7] = 0.0f;
  const qjMatrix before = singular;
  EXPECT_FALSE(singular.Invert());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(singular.m[i], before.m[i]);
  qjMatrix scaling = Scaling(2, 4, 8);
  ASSERT_TRUE(scaling.Invert());
  ExpectNear(scaling, Scaling(0.5f, 0.25f, 0.125f));
  qjMatrix moved = Translation(3, -4, 5);
  ASSERT_TRUE(moved.Invert());
  ExpectNear(moved, Translation(-3, 4, -5));

  qjMatrix view = Filled();
  // The eye at z = -16000 looks at the origin with +y up, so the axes stay put and the view only
  // moves the world by +16000 in z.
  qjMatrix::LookAtLH(view, {0, 0, -16000}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(view, Translation(0, 0, 16000));
}

}  // namespace
