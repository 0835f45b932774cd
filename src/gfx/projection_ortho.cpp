/*
 * Sets an orthographic view of a room rectangle. The eye sits 16000 in front of the rectangle's
 * centre looking along +z, with the up vector turned by the negated angle. The projection spans w
 * by h between depths 1 and 32000, with y flipped by g_RenderTargetActive. The room extents are
 * marked stale after each matrix is set.
 */
#include "gfx/projection_ortho.h"

#include <cmath>

#include "code/math_constants.h"
#include "gfx/display_state.h"
#include "gfx/graphics_matrix.h"
#include "gfx/graphics_state.h"
#include "gfx/render_region.h"
#include "resource/sprite.h"

void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle) {
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  const float radians = angle * -kDegToRadF;
  qjMatrix view, projection;
  qjMatrix::LookAtLH(view, {cx, cy, -16000.0f}, {cx, cy, 0.0f}, {std::sin(radians), std::cos(radians), 0.0f});
  Graphics::SetMatrix(eMatrix_View, view.m);
  DirtyRoomExtents();
  g_ProjIsOrtho = true;
  g_ProjNear = 1.0f;
  g_ProjFar = 32000.0f;
  qjMatrix::OrthoLH(projection, w, -(static_cast<float>(g_RenderTargetActive) * h), 1.0f, 32000.0f);
  Graphics::SetMatrix(eMatrix_Projection, projection.m);
  DirtyRoomExtents();
  CSprite::ms_ignoreCull = true;
}
