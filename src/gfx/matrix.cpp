/*
 * Builds, multiplies, transposes and inverts 4x4 float matrices held as 16 floats in m, with
 * element 4 x row + column, used with row vectors (v x M). Translation sits in elements 12 to 14,
 * and a perspective projection copies view depth into w through element 11. Builders write a whole
 * new matrix into out, while Invert works in place and leaves m untouched when it fails. Rotations
 * take degrees and the field of view takes radians. Projections are left-handed, map depth zn to 0
 * and zf to 1, and give the identity for degenerate input.
 */
#include "gfx/matrix.h"

#include <cmath>

#include "code/math_constants.h"

namespace {
void Identity(qjMatrix& out) {
  for (int i = 0; i < 16; ++i) out.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}
void Zero(qjMatrix& out) {
  for (float& e : out.m) e = 0.0f;
}

qjVector3 Normalised(const qjVector3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero-length vector divides by zero and yields non-number or infinite components.
  return {v.x / length, v.y / length, v.z / length};
}
qjVector3 Cross(const qjVector3& a, const qjVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const qjVector3& a, const qjVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Projections refuse a zero or non-number size and an empty depth range.
bool Degenerate(float a, float b, float zn, float zf) {
  // NaN is tested separately because it compares unequal to everything, including 0, so the
  // equality tests alone would let it through.
  return a == 0.0f || b == 0.0f || zn == zf || std::isnan(a) || std::isnan(b) || std::isnan(zn) || std::isnan(zf);
}

// An axis rotation: identity with the cosine and sine at the four given elements.
void AxisRotation(qjMatrix& out, float degrees, int cc1, int ms, int ps, int cc2) {
  // For example, 90 degrees gives a cosine near 0 and a sine of 1, so for the X axis element 6
  // becomes -1 and element 9 becomes 1.
  const float a = degrees * kDegToRadF;
  const float c = std::cos(a);
  const float s = std::sin(a);
  Identity(out);
  out.m[cc1] = c;
  out.m[ms] = -s;
  out.m[ps] = s;
  out.m[cc2] = c;
}
}  // namespace

void qjMatrix::Multiply(qjMatrix& out, const qjMatrix& a, const qjMatrix& b) {
  // Each out element is row r of a dotted with column c of b. Out must be a different matrix from
  // a and b, since its elements are written while a and b are still being read.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out.m[4 * r + c] = a.m[4 * r] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] + a.m[4 * r + 2] * b.m[8 + c] +
                         a.m[4 * r + 3] * b.m[12 + c];
}

// Out must differ from in, for the same reason as in Multiply.
void qjMatrix::Transpose(qjMatrix& out, const qjMatrix& in) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[4 * r + c] = in.m[4 * c + r];
}

void qjMatrix::SetXRotation(qjMatrix& out, float degrees) { AxisRotation(out, degrees, 5, 6, 9, 10); }
void qjMatrix::SetYRotation(qjMatrix& out, float degrees) { AxisRotation(out, degrees, 0, 8, 2, 10); }
void qjMatrix::SetZRotation(qjMatrix& out, float degrees) { AxisRotation(out, degrees, 0, 1, 4, 5); }

void qjMatrix::CreateRotationAxis(qjMatrix& out, qjVector3& axis, float degrees) {
  // The caller's axis is normalised in place, and a zero axis gives a matrix of non-numbers.
  axis = Normalised(axis);
  const float x = axis.x, y = axis.y, z = axis.z;
  const float a = degrees * kDegToRadF;
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float t = 1.0f - c;
  Zero(out);
  out.m[0] = x * x * t + c;
  out.m[1] = x * y * t + z * s;
  out.m[2] = x * z * t - y * s;
  out.m[4] = x * y * t - z * s;
  out.m[5] = y * y * t + c;
  out.m[6] = y * z * t + x * s;
  out.m[8] = x * z * t + y * s;
  out.m[9] = y * z * t - x * s;
  out.m[10] = z * z * t + c;
  out.m[15] = 1.0f;
}

void qjMatrix::LookAtLH(qjMatrix& out, const qjVector3& eye, const qjVector3& at, const qjVector3& up) {
  const qjVector3 u = Normalised(up);
  const qjVector3 z = Normalised({at.x - eye.x, at.y - eye.y, at.z - eye.z});
  const qjVector3 x = Normalised(Cross(u, z));
  // y is rebuilt from z and x, so up need not be perpendicular to the view direction. An up
  // parallel to it gives a zero cross product and non-numbers.
  const qjVector3 y = Normalised(Cross(z, x));
  const float rows[16] = {x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f,
                          -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1.0f};
  for (int i = 0; i < 16; ++i) out.m[i] = rows[i];
}

void qjMatrix::PerspectiveLH(qjMatrix& out, float w, float h, float zn, float zf) {
  if (Degenerate(w, h, zn, zf)) return Identity(out);
  Zero(out);
  out.m[0] = 2.0f * zn / w;
  out.m[5] = 2.0f * zn / h;
  // With zn 1 and zf 101, element 10 is 1.01 and element 14 is -1.01. After the divide by w, depth
  // 1 gives (1.01 - 1.01) / 1 = 0 and depth 101 gives (102.01 - 1.01) / 101 = 1.
  out.m[10] = zf / (zf - zn);
  out.m[11] = 1.0f;
  out.m[14] = -zn * zf / (zf - zn);
}

void qjMatrix::PerspectiveFovLH(qjMatrix& out, float fovy, float aspect, float zn, float zf) {
  if (Degenerate(fovy, aspect, zn, zf)) return Identity(out);
  // Here fovy is in radians. A fovy of pi/2 gives f = 1, so element 5 is 1 and element 0 is 1 /
  // aspect.
  const float f = std::tan(fovy / 2.0f);
  Zero(out);
  out.m[0] = 1.0f / f / aspect;
  out.m[5] = 1.0f / f;
  out.m[10] = zf / (zf - zn);
  out.m[11] = 1.0f;
  out.m[14] = -zn * zf / (zf - zn);
}

void qjMatrix::OrthoLH(qjMatrix& out, float w, float h, float zn, float zf) {
  if (Degenerate(w, h, zn, zf)) return Identity(out);
  Zero(out);
  out.m[0] = 2.0f / w;
  out.m[5] = 2.0f / h;
  // With zn 0 and zf 100, element 10 is 0.01 and element 14 is 0, so depth 50 maps to 0.5.
  out.m[10] = 1.0f / (zf - zn);
  out.m[14] = zn / (zn - zf);
  out.m[15] = 1.0f;
}

bool qjMatrix::Invert() {
  const float* a = m;
  float inv[16];
  // Cofactors of the adjugate, by 2x2 minors of the lower and upper halves.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands the determinant along row 0 with its cofactors, which the adjugate holds in elements
  // 0, 4, 8 and 12.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exactly zero or non-number determinant is refused, and m is then left unchanged.
  if (det == 0.0f || std::isnan(det)) return false;
  const float scale = 1.0f / det;
  for (int i = 0; i < 16; ++i) m[i] = inv[i] * scale;
  return true;
}
