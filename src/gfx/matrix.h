#pragma once
// qjMatrix: the engine's 4x4 matrix, 16 single-precision floats in row-major order (element 4r + c is row r,
// column c). Points are row vectors multiplied on the left (p' = p x M): the translation sits in elements
// 12-14, and A x B applies A first. The builders follow the left-handed conventions: view space looks along
// +z, projections map the near plane to depth 0 and the far plane to depth 1. Angles are degrees (radians for
// the field of view). Everything works on caller storage and allocates nothing.

struct qjVector3 {
  float x;
  float y;
  float z;
};

struct qjMatrix {
  float m[16];

  // Replaces the matrix by its inverse; false (and unchanged) when the determinant is 0 or not a number.
  bool Invert();

  // out = a x b; out must be neither a nor b.
  static void Multiply(qjMatrix& out, const qjMatrix& a, const qjMatrix& b);
  static void Transpose(qjMatrix& out, const qjMatrix& in);
  static void SetXRotation(qjMatrix& out, float degrees);
  static void SetYRotation(qjMatrix& out, float degrees);
  static void SetZRotation(qjMatrix& out, float degrees);
  // Rotation about `axis`, which is normalised in place; about a coordinate axis it equals the matching axis
  // rotation by the opposite angle.
  static void CreateRotationAxis(qjMatrix& out, qjVector3& axis, float degrees);
  static void LookAtLH(qjMatrix& out, const qjVector3& eye, const qjVector3& at, const qjVector3& up);
  // The projections give the identity for a zero or non-number size, or near equal to far.
  static void PerspectiveLH(qjMatrix& out, float w, float h, float zn, float zf);
  static void PerspectiveFovLH(qjMatrix& out, float fovy, float aspect, float zn, float zf);
  static void OrthoLH(qjMatrix& out, float w, float h, float zn, float zf);
};
static_assert(sizeof(qjMatrix) == 64);

inline constexpr qjMatrix QJ_IDENTITY_MATRIX{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
