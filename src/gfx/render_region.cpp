/*
 * Holds the region, viewport and view-area state and turns it into GL viewport and scissor
 * settings and view and projection matrices. When GR_D3D_Set_Region changes the region, it
 * cascades into GR_D3D_Set_View_Port and GR_D3D_Set_View_Area. Graphics::SetViewPort also keeps
 * old_view_port_* so that code which overrides the GL viewport for a while can restore it.
 * UpdateTransRoomExtents lazily maps the room extents through the inverse world matrix.
 */
#include "gfx/render_region.h"

#include <algorithm>
#include <cmath>

#include "code/math_constants.h"
#include "core/float_to_int.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/graphics_matrix.h"
#include "gfx/graphics_state.h"
#include "gfx/render_setters.h"

int32_t region_width = 640;
int32_t region_height = 480;
int32_t g_ViewPortX = 0, g_ViewPortY = 0, g_ViewPortW = 0, g_ViewPortH = 0;
float g_ViewAreaX = 0.0f, g_ViewAreaY = 0.0f, g_ViewAreaW = 0.0f, g_ViewAreaH = 0.0f, g_ViewAreaA = 0.0f;
tagQJRECT g_transRoomExtents = {0, 0, 0, 0};
bool g_ProjIsOrtho = true;
float g_ProjNear = 1.0f;
float g_ProjFar = 32000.0f;
int32_t wind_regionwidth = 0;
int32_t wind_regionheight = 0;

namespace {
constexpr float kNear = 1.0f;
constexpr float kFar = 32000.0f;
constexpr float k2DEyeDistance = 16000.0f;
}  // namespace

void GR_D3D_Set_Region(int w, int h) {
  w = std::min(w, static_cast<int>(g_DisplayWidth));
  h = std::min(h, static_cast<int>(g_DisplayHeight));
  // An unchanged region causes neither a flush nor a reset of the view area.
  if (w == region_width && h == region_height) return;
  region_width = w;
  region_height = h;
  // The viewport needs GL, but the view area is reset whether or not graphics are initialised.
  if (g_GraphicsInitialised) {
    Graphics::Flush();
    GR_D3D_Set_View_Port(0, 0, w, h);
  }
  GR_D3D_Set_View_Area(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f);
}

void GR_D3D_Get_Region(int& w, int& h) {
  w = region_width;
  h = region_height;
}

void GR_D3D_Set_View_Port(int x, int y, int w, int h) {
  if (!g_GraphicsInitialised) return;
  Graphics::Flush();
  g_ViewPortX = x, g_ViewPortY = y, g_ViewPortW = w, g_ViewPortH = h;
  Graphics::SetViewPort(x, y, w, h);
}

namespace Graphics {
void SetViewPort(int x, int y, int w, int h) {
  if (!g_GraphicsInitialised) return;
  // SurfaceCopy restores the viewport from these values after drawing into another framebuffer.
  old_view_port_x = x, old_view_port_y = y, old_view_port_w = w, old_view_port_h = h;
  // GL counts rows from the bottom of the window; a surface is stored the other way up already.
  const int glY = g_RenderTargetActive == 1 ? g_DeviceHeight - y - h : y;
  // The scissor is enabled so drawing is clipped to the viewport, not only mapped into it.
  glEnable(GL_SCISSOR_TEST);
  glViewport(x, glY, w, h);
  glScissor(x, glY, w, h);
}
}  // namespace Graphics

void GR_D3D_Set_View_Area(float x, float y, float w, float h, float angle) {
  g_ViewAreaX = x, g_ViewAreaY = y, g_ViewAreaW = w, g_ViewAreaH = h, g_ViewAreaA = angle;
  SetViewExtents(x, y, w, h, angle);
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  const float radians = angle * -kDegToRadF;
  const qjVector3 up{std::sin(radians), std::cos(radians), 0.0f};
  const float target = static_cast<float>(g_RenderTargetActive);
  qjMatrix view, projection;
  // Perspective needs both 3D mode and the perspective wish. Otherwise the orthographic branch is
  // used, even in 3D mode.
  if (GR_3DMode && set_perspective) {
    // The eye at distance w, with a near plane 1 wide at depth 1, makes the visible width at the
    // room plane exactly w.
    qjMatrix::LookAtLH(view, {cx, cy, -w}, {cx, cy, 0.0f}, up);
    qjMatrix::PerspectiveLH(projection, 1.0f, target * h / w, kNear, kFar);
    g_ProjIsOrtho = false;
  } else {
    qjMatrix::LookAtLH(view, {cx, cy, -k2DEyeDistance}, {cx, cy, 0.0f}, up);
    // In 2D the window's y axis points down and a surface's up, matching the surface's flipped storage.
    qjMatrix::OrthoLH(projection, w, GR_3DMode ? target * h : -target * h, kNear, kFar);
    g_ProjIsOrtho = true;
  }
  g_ProjNear = kNear;
  g_ProjFar = kFar;
  Graphics::SetMatrices(nullptr, view.m, projection.m);
}

void UpdateTransRoomExtents() {
  if (!g_RoomExtentsDirty) return;
  qjMatrix inverse = m_CurrentMatrix[eMatrix_World];
  inverse.Invert();  // a world matrix without inverse is used as it is
  // Only the 2D part is used. With row vectors, x' = m00 x + m10 y + m30 and y' = m01 x + m11 y +
  // m31.
  const float m00 = inverse.m[0], m01 = inverse.m[1], m10 = inverse.m[4], m11 = inverse.m[5];
  const float m30 = inverse.m[12], m31 = inverse.m[13];
  const tagQJRECT& e = g_roomExtents;
  // All four corners are transformed because a rotation can make any of them the extreme one.
  const float corners[4][2] = {{static_cast<float>(e.left), static_cast<float>(e.top)},
                               {static_cast<float>(e.right), static_cast<float>(e.top)},
                               {static_cast<float>(e.right), static_cast<float>(e.bottom)},
                               {static_cast<float>(e.left), static_cast<float>(e.bottom)}};
  for (int i = 0; i < 4; ++i) {
    const int32_t tx = DoubleToInt32(m00 * corners[i][0] + m10 * corners[i][1] + m30);
    const int32_t ty = DoubleToInt32(m01 * corners[i][0] + m11 * corners[i][1] + m31);
    // The first corner seeds the bounds, and the others widen them.
    if (i == 0) {
      g_transRoomExtents = {tx, ty, tx, ty};
      continue;
    }
    g_transRoomExtents.left = std::min(g_transRoomExtents.left, tx);
    g_transRoomExtents.top = std::min(g_transRoomExtents.top, ty);
    g_transRoomExtents.right = std::max(g_transRoomExtents.right, tx);
    g_transRoomExtents.bottom = std::max(g_transRoomExtents.bottom, ty);
  }
  g_RoomExtentsDirty = false;
}

int GR_Window_Get_Region_Width() { return wind_regionwidth; }
int GR_Window_Get_Region_Height() { return wind_regionheight; }
