/*
 * Implements the legacy 3D projections on top of two shared setters. SetView builds a left-handed
 * look-at view matrix. SetProjection stores a projection together with g_ProjIsOrtho, g_ProjNear
 * and g_ProjFar. Both hand their matrix to Graphics::SetMatrix and mark the room extents stale.
 * The rectangle projections centre the eye on the rectangle, and TargetSign flips y between the
 * window and a surface.
 */
#include "gfx/projection_3d.h"

#include <cmath>

#include "code/math_constants.h"
#include "gfx/display_state.h"
#include "gfx/graphics_matrix.h"
#include "gfx/graphics_state.h"
#include "gfx/render_region.h"
#include "resource/sprite.h"

namespace {
// These are the same near and far planes that render_region.cpp uses for the view area.
constexpr float kNear = 1.0f;
constexpr float kFar = 32000.0f;

void SetView(const qjVector3& eye, const qjVector3& at, const qjVector3& up) {
  qjMatrix view;
  qjMatrix::LookAtLH(view, eye, at, up);
  Graphics::SetMatrix(eMatrix_View, view.m);
  DirtyRoomExtents();
}

void SetProjection(const qjMatrix& projection, bool ortho, float znear, float zfar) {
  g_ProjIsOrtho = ortho;
  g_ProjNear = znear;
  g_ProjFar = zfar;
  Graphics::SetMatrix(eMatrix_Projection, projection.m);
  DirtyRoomExtents();
}

float TargetSign() { return static_cast<float>(g_RenderTargetActive); }

// The view of a turned room rectangle: from its centre at the eye distance in front, up turned by the angle.
void SetRectangleView(float x, float y, float w, float h, float angle, float eyeDistance) {
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  // The up vector is (sin, cos) of the negated angle: angle 0 gives (0, 1, 0) and angle 90 gives
  // (-1, 0, 0).
  const float radians = angle * -kDegToRadF;
  SetView({cx, cy, -eyeDistance}, {cx, cy, 0.0f}, {std::sin(radians), std::cos(radians), 0.0f});
}
}  // namespace

void GR_3D_Projection_LookAt(float fx, float fy, float fz, float tx, float ty, float tz, float ux, float uy,
                             float uz) {
  SetView({fx, fy, fz}, {tx, ty, tz}, {ux, uy, uz});
}

void GR_3D_Projection_LookAt_Ext(float fx, float fy, float fz, float tx, float ty, float tz, float ux, float uy,
                                 float uz, float fov, float aspect, float znear, float zfar) {
  SetView({fx, fy, fz}, {tx, ty, tz}, {ux, uy, uz});
  const float s = TargetSign();
  qjMatrix projection;
  // s multiplies both the field of view and the aspect, so on a surface (s = -1) both are passed
  // negative.
  qjMatrix::PerspectiveFovLH(projection, fov * kDegToRadF * s, s * aspect, znear, zfar);
  SetProjection(projection, false, znear, zfar);
  CSprite::ms_ignoreCull = false;
}

void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle) {
  SetRectangleView(x, y, w, h, angle, 16000.0f);
  qjMatrix projection;
  // With height -(s * h), the window (s = 1) gets a negative height, which makes y grow downward
  // there.
  qjMatrix::OrthoLH(projection, w, -(TargetSign() * h), kNear, kFar);
  SetProjection(projection, true, kNear, kFar);
  CSprite::ms_ignoreCull = true;
}

void GR_3D_Projection_Perspective(float x, float y, float w, float h, float angle) {
  SetRectangleView(x, y, w, h, angle, w);
  qjMatrix projection;
  // The near plane is 1 wide at distance 1, and the eye sits w away. So at the rectangle's plane
  // the visible width is exactly w and the height is h.
  qjMatrix::PerspectiveLH(projection, 1.0f, TargetSign() * h / w, kNear, kFar);
  SetProjection(projection, false, kNear, kFar);
  CSprite::ms_ignoreCull = false;
}
