#include "draw/window_views.h"

#include <cmath>

#include "core/float_to_int.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_state.h"
#include "room/room.h"
#include "room/room_display.h"
#include "runner/load/game_flags.h"

CWindowView g_WindowViews[WINDOW_VIEW_COUNT];
int g_WindowViewsCount = 0;

namespace {
bool InRange(int index) { return index >= 0 && index < WINDOW_VIEW_COUNT; }

int32_t Round(float v) { return static_cast<int32_t>(lrintf(v)); }

// Truncation toward zero of a coordinate computed through a camera's single-precision matrices. Their inverses
// miss whole pixels by a few units in the last place (1 / 320 has no exact binary form), so a result within
// 1/1000 of a whole pixel is taken as that pixel rather than truncated to the one before it.
int32_t TruncateMatrixResult(double v) {
  const double nearest = std::nearbyint(v);
  return DoubleToInt32(std::fabs(v - nearest) < 1e-3 ? nearest : v);
}

// The scale from window pixels beside the letterbox to port pixels along one axis; false when the client area
// left beside the letterbox or the display scale is empty (nothing can be converted then).
bool WindowToPortScale(int application, int client, int offset, float displayScale, float& scale) {
  const float denominator = static_cast<float>(client - 2 * offset) * displayScale;
  if (!(denominator > 0.0f)) return false;
  scale = static_cast<float>(application) / denominator;
  return true;
}

// A window point in port space (before the port's own offset); false when nothing can be converted.
bool WindowToPortSpace(int wx, int wy, int ox, int oy, int& qx, int& qy) {
  float sx = 0.0f, sy = 0.0f;
  if (!WindowToPortScale(g_ApplicationWidth, g_ClientWidth, ox, g_DisplayScaleX, sx) ||
      !WindowToPortScale(g_ApplicationHeight, g_ClientHeight, oy, g_DisplayScaleY, sy))
    return false;
  qx = DoubleToInt32(sx * static_cast<float>(wx - ox));
  qy = DoubleToInt32(sy * static_cast<float>(wy - oy));
  return true;
}

void Offsets(int& ox, int& oy) {
  int x1 = 0, y1 = 0;
  Get_FullScreenOffset(ox, oy, x1, y1);
}

// (cx, cy), relative to a rectangle's corner (x, y), turned by t radians about the rectangle's centre and
// rounded: the older generation's rotation in both directions (the callers choose the sign and threshold).
void TurnAboutCentre(float x, float y, float w, float h, float t, float cx, float cy, int& ox, int& oy) {
  const float c = std::cos(t), s = std::sin(t);
  const float hw = w / 2.0f, hh = h / 2.0f;
  ox = Round(x + hw + c * (cx - hw) + s * (cy - hh));
  oy = Round(y + hh + c * (cy - hh) - s * (cx - hw));
}

// Port point to room point through a defined view with a non-empty port.
void PortToRoom(const CWindowView& v, int px, int py, int& rx, int& ry) {
  if (g_isVorn) {
    CCamera* camera = g_CM.GetCamera(v.camera);
    if (camera == nullptr) {
      rx = px;
      ry = py;
      return;
    }
    if (camera->IsViewDirty()) camera->BuildView();
    const qjMatrix inv = camera->GetInvViewProjMat();
    const float* m = inv.m;
    // The port's top edge maps to ny = -1: y is not negated.
    const float nx = 2.0f * static_cast<float>(px) / v.portW - 1.0f;
    const float ny = 2.0f * static_cast<float>(py) / v.portH - 1.0f;
    rx = TruncateMatrixResult(static_cast<double>(m[0] * nx + m[4] * ny + m[12]));
    ry = TruncateMatrixResult(static_cast<double>(m[1] * nx + m[5] * ny + m[13]));
    return;
  }
  const float cx = static_cast<float>(px) * v.viewW / v.portW;
  const float cy = static_cast<float>(py) * v.viewH / v.portH;
  if (std::fabs(v.angle) >= 0.0001f) {
    TurnAboutCentre(v.viewX, v.viewY, v.viewW, v.viewH, v.angle * -0.017453292f, cx, cy, rx, ry);
    return;
  }
  rx = Round(v.viewX + cx);
  ry = Round(v.viewY + cy);
}

// Entries 8-31 have no room view to test, so they are never eligible.
bool Eligible(int index) {
  if (index < 0 || index >= ROOM_VIEW_COUNT || !g_WindowViews[index].defined || Run_Room == nullptr) return false;
  const CViewTW* rv = Run_Room->m_pViews[index];
  return rv != nullptr && rv->visible && rv->surface_id == -1;
}

bool AnyEligible() {
  for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
    if (Eligible(i)) return true;
  return false;
}

bool InPort(const CWindowView& v, int qx, int qy) {
  const float x = static_cast<float>(qx), y = static_cast<float>(qy);
  return v.portX <= x && x < v.portX + v.portW && v.portY <= y && y < v.portY + v.portH;
}

bool InWorld(const CWindowView& v, int rx, int ry) {
  const float x = static_cast<float>(rx), y = static_cast<float>(ry);
  return v.viewX <= x && x < v.viewX + v.viewW && v.viewY <= y && y < v.viewY + v.viewH;
}

// Port-space point (qx, qy) to room point through view i; false when the view converts nothing.
bool ConvertFromPortSpace(int i, int qx, int qy, int& rx, int& ry) {
  if (!InRange(i)) return false;
  const CWindowView& v = g_WindowViews[i];
  if (!v.defined || v.portW == 0.0f || v.portH == 0.0f) return false;
  PortToRoom(v, qx - DoubleToInt32(v.portX), qy - DoubleToInt32(v.portY), rx, ry);
  return true;
}

// Searches the eligible views from the highest index down for the one answering port-space point (qx, qy).
// The newer generation tests the port, the older one the room rectangle of the point converted through the
// view. Returns the answering view, -1 none; `lowest` receives the lowest eligible view (-1 none). When
// `convert` is set, (rx, ry) receive the conversion through the answering view, else through the lowest.
int Search(int qx, int qy, bool convert, int& rx, int& ry, int& lowest) {
  lowest = -1;
  for (int i = ROOM_VIEW_COUNT - 1; i >= 0; --i) {
    if (!Eligible(i)) continue;
    lowest = i;
    const CWindowView& v = g_WindowViews[i];
    if (g_isVorn) {
      if (!InPort(v, qx, qy)) continue;
      if (convert) ConvertFromPortSpace(i, qx, qy, rx, ry);
      return i;
    }
    int cx = 0, cy = 0;
    if (!ConvertFromPortSpace(i, qx, qy, cx, cy)) continue;
    if (convert) {
      rx = cx;
      ry = cy;
    }
    if (InWorld(v, cx, cy)) return i;
  }
  // The newer generation converts only once it knows the view: the last view tried is the lowest.
  if (convert && g_isVorn && lowest >= 0) ConvertFromPortSpace(lowest, qx, qy, rx, ry);
  return -1;
}
}  // namespace

void GR_Window_Views_Clear() {
  for (CWindowView& v : g_WindowViews) v = CWindowView{};
  g_WindowViewsCount = 0;
}

void GR_Window_View_Define(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surface, int camera) {
  if (!InRange(index)) return;
  if (!g_WindowViews[index].defined) ++g_WindowViewsCount;
  g_WindowViews[index] = {true, portX, portY, portW, portH, viewX, viewY, viewW, viewH, angle, surface, camera};
}

void GR_Window_View_UnDefine(int index) {
  if (!InRange(index)) return;
  if (g_WindowViews[index].defined) --g_WindowViewsCount;
  g_WindowViews[index].defined = false;
}

bool GR_Window_View_Convert(int index, int wx, int wy, int& rx, int& ry) {
  int ox = 0, oy = 0, qx = 0, qy = 0;
  Offsets(ox, oy);
  if (!WindowToPortSpace(wx, wy, ox, oy, qx, qy)) return false;
  return ConvertFromPortSpace(index, qx, qy, rx, ry);
}

void GR_Window_View_Convert_World(int index, float x, float y, int& px, int& py) {
  px = Round(x);
  py = Round(y);
  if (!InRange(index)) return;
  const CWindowView& v = g_WindowViews[index];
  if (!v.defined || v.viewW == 0.0f || v.viewH == 0.0f) return;
  if (g_isVorn) {
    CCamera* camera = g_CM.GetCamera(v.camera);
    if (camera == nullptr) return;
    if (camera->IsViewDirty()) camera->BuildView();
    const qjMatrix vp = camera->GetViewProjMat();
    const float* m = vp.m;
    const float depth = x * m[3] + y * m[7] + m[15];
    if (depth == 0.0f) return;
    const float w = 1.0f / depth;
    px = TruncateMatrixResult(((x * m[0] + y * m[4] + m[12]) * 0.5f * w + 0.5f) * v.portW + v.portX);
    py = TruncateMatrixResult(((x * m[1] + y * m[5] + m[13]) * 0.5f * w + 0.5f) * v.portH + v.portY);
    return;
  }
  const float cx = (x - v.viewX) * v.portW / v.viewW;
  const float cy = (y - v.viewY) * v.portH / v.viewH;
  if (std::fabs(v.angle) >= 0.01f) {
    TurnAboutCentre(v.portX, v.portY, v.portW, v.portH, v.angle * 0.017453292f, cx, cy, px, py);
    return;
  }
  px = Round(v.portX + cx);
  py = Round(v.portY + cy);
}

int GR_Window_Views_Get_ID(int wx, int wy) {
  if (Run_Room == nullptr) return -1;
  int ox = 0, oy = 0, qx = 0, qy = 0;
  Offsets(ox, oy);
  // The window point in port space is the same for every view; without a client area no view answers.
  if (!WindowToPortSpace(wx, wy, ox, oy, qx, qy)) return -1;
  int rx = 0, ry = 0, lowest = -1;
  return Search(qx, qy, false, rx, ry, lowest);
}

void GR_Window_Views_Convert(int wx, int wy, int& rx, int& ry) {
  int ox = 0, oy = 0;
  Offsets(ox, oy);
  // What stays when nothing can be converted: the raw position beside the letterbox.
  rx = wx - ox;
  ry = wy - oy;
  if (Run_Room == nullptr) return;
  if (!AnyEligible()) {
    const int areaW = g_ClientWidth - 2 * ox, areaH = g_ClientHeight - 2 * oy;
    if (areaW <= 0 || areaH <= 0) return;
    rx = DoubleToInt32(static_cast<float>(wx - ox) * static_cast<float>(Run_Room->m_width) / static_cast<float>(areaW));
    ry = DoubleToInt32(static_cast<float>(wy - oy) * static_cast<float>(Run_Room->m_height) /
                       static_cast<float>(areaH));
    return;
  }
  // Highest index first; when none answers, the conversion through the last view tried (the lowest) stays.
  int qx = 0, qy = 0, lowest = -1;
  if (!WindowToPortSpace(wx, wy, ox, oy, qx, qy)) return;
  Search(qx, qy, true, rx, ry, lowest);
}
