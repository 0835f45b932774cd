/*
 * Holds the GUI-layer state and turns it into a pair of 4 x 4 transforms between GUI and window
 * coordinates. CalcGUITransformMat derives the scales and offsets: when maximised it uses the
 * script-set values, otherwise it fits the GUI size into the full-screen rectangle.
 * ApplyGuiTransform copies both matrices into the globals and recomputes the room extents from
 * them. SetGuiView also sets the viewport, the projection and the view on the draw backend.
 * GUI_Layer_Reset restores the start values but recomputes nothing, so the matrices stay identity
 * until the next Calc_GUI_Scale or SetGuiView.
 */
#include "room/gui_layer.h"

#include <cmath>
#include <cstring>

#include "core/float_to_int.h"
#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_state.h"
#include "room/room_display.h"
#include "room/room_draw_backend.h"

// A negative size means none is fixed, so GuiExtent falls back to the application surface or the
// window.
int32_t g_GUI_Width = -1;
int32_t g_GUI_Height = -1;
bool g_GUI_Maximise = false;
float g_GUI_X_Scale = 1.0f;
float g_GUI_Y_Scale = 1.0f;
float g_GUI_Xoffset = GUI_OFFSET_UNSET;
float g_GUI_Yoffset = GUI_OFFSET_UNSET;
bool g_InGUI_Zone = false;
float g_GUIToScreenTransform[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
float g_ScreenToGUITransform[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

namespace {

void SetIdentity(float (&m)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}
void SetIdentity(qjMatrix& m) {
  for (int i = 0; i < 16; ++i) m.m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// Unset offsets act as 0 in the maximised transform.
float Offset(float offset) { return offset == GUI_OFFSET_UNSET ? 0.0f : offset; }

// The GUI size along one axis: the fixed size, else the application surface's, else the window's.
float GuiExtent(int32_t fixed, int32_t surface, int32_t window) {
  // A fixed size of 0 already counts as set.
  if (fixed >= 0) return static_cast<float>(fixed);
  return static_cast<float>(g_ApplicationSurface == NO_APPLICATION_SURFACE ? window : surface);
}
}  // namespace

void CalcGUITransformMat(qjMatrix& guiToScreen, qjMatrix& screenToGui, float& sx, float& sy, float& ox, float& oy) {
  const float w = static_cast<float>(g_DeviceWidth);
  const float h = static_cast<float>(g_DeviceHeight);
  if (g_GUI_Maximise) {
    sx = g_GUI_X_Scale;
    sy = g_GUI_Y_Scale;
    // guiToScreen yields coordinates centred on the window, so subtracting the floored half size
    // puts GUI 0 on the window's left and top edge; the floor keeps odd window sizes on whole
    // pixels.
    ox = Offset(g_GUI_Xoffset) - std::floor(w * 0.5f);
    oy = Offset(g_GUI_Yoffset) - std::floor(h * 0.5f);
  } else {
    int x0, y0, x1, y1;
    Get_FullScreenOffset(x0, y0, x1, y1);
    const float rw = static_cast<float>(x1 - x0);
    const float rh = static_cast<float>(y1 - y0);
    // Example: window 1280 wide, full-screen rectangle 0..1280 and a fixed GUI width of 640 give
    // sx = 2 and ox = -640; screenToGui then has m[12] = -(640 - 640) / 2 = 0, so window x 640
    // maps to GUI x 320.
    sx = rw / GuiExtent(g_GUI_Width, g_ApplicationWidth, g_DeviceWidth);
    sy = rh / GuiExtent(g_GUI_Height, g_ApplicationHeight, g_DeviceHeight);
    ox = -std::floor(rw * 0.5f);
    oy = -std::floor(rh * 0.5f);
  }
  SetIdentity(guiToScreen);
  guiToScreen.m[0] = sx;
  guiToScreen.m[5] = sy;
  guiToScreen.m[12] = ox;
  guiToScreen.m[13] = oy;
  // The z translation of 1 matches the near plane of the projection SetGuiView sets; screenToGui
  // subtracts it again.
  guiToScreen.m[14] = 1.0f;
  SetIdentity(screenToGui);
  screenToGui.m[0] = 1.0f / sx;
  screenToGui.m[5] = 1.0f / sy;
  // These invert guiToScreen for window coordinates counted from the corner: x_gui = (x - w/2 -
  // ox) / sx.
  screenToGui.m[12] = -(w * 0.5f + ox) / sx;
  screenToGui.m[13] = -(h * 0.5f + oy) / sy;
  screenToGui.m[14] = -1.0f;
}

namespace {
// Both transforms from the GUI-layer state, the GUI-to-screen one also as the renderer's view matrix when
// `setView`, and the room extents as the GUI rectangle that covers the window.
void ApplyGuiTransform(bool setView) {
  qjMatrix guiToScreen, screenToGui;
  float sx, sy, ox, oy;
  CalcGUITransformMat(guiToScreen, screenToGui, sx, sy, ox, oy);
  // The qjMatrix storage is copied as 16 floats into the row-major globals.
  std::memcpy(g_GUIToScreenTransform, guiToScreen.m, sizeof guiToScreen.m);
  std::memcpy(g_ScreenToGUITransform, screenToGui.m, sizeof screenToGui.m);
  if (setView) g_RoomDrawBackend.setMatrix(kMatrixView, guiToScreen);
  const float w = static_cast<float>(g_DeviceWidth);
  const float h = static_cast<float>(g_DeviceHeight);
  // A script-set scale of 0 gives infinite edges: they truncate to the indefinite integer, not through an
  // undefined cast.
  g_roomExtents = {DoubleToInt32(std::floor((-w * 0.5f - ox) / sx)),
                   DoubleToInt32(std::floor((-h * 0.5f - oy) / sy)),
                   DoubleToInt32(std::ceil((w * 0.5f - ox) / sx)),
                   DoubleToInt32(std::ceil((h * 0.5f - oy) / sy))};
  // Runs after the extents are written, so the dirty mark covers the new values.
  DirtyRoomExtents();
}
}  // namespace

void Calc_GUI_Scale() { ApplyGuiTransform(false); }

void SetGuiView() {
  // Viewport and projection go to the backend before ApplyGuiTransform sets the view matrix.
  g_RoomDrawBackend.setViewport(0, 0, g_DeviceWidth, g_DeviceHeight);
  qjMatrix projection;
  qjMatrix::OrthoLH(projection, static_cast<float>(g_DeviceWidth),
                    -static_cast<float>(g_DeviceHeight) * static_cast<float>(g_RenderTargetActive), 1.0f, 32000.0f);
  g_RoomDrawBackend.setMatrix(kMatrixProjection, projection);
  ApplyGuiTransform(true);
}

// Leaves g_roomExtents as they are.
void GUI_Layer_Reset() {
  g_GUI_Width = -1;
  g_GUI_Height = -1;
  g_GUI_Maximise = false;
  g_GUI_X_Scale = 1.0f;
  g_GUI_Y_Scale = 1.0f;
  g_GUI_Xoffset = GUI_OFFSET_UNSET;
  g_GUI_Yoffset = GUI_OFFSET_UNSET;
  g_InGUI_Zone = false;
  SetIdentity(g_GUIToScreenTransform);
  SetIdentity(g_ScreenToGUITransform);
}
