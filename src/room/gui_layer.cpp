#include "room/gui_layer.h"

#include <cmath>

#include "gfx/display_state.h"
#include "gfx/full_screen.h"
#include "gfx/graphics_state.h"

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
constexpr int32_t kNoApplicationSurface = static_cast<int32_t>(0xFEEEDEADu);

void SetIdentity(float (&m)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

float Offset(float offset) { return offset == GUI_OFFSET_UNSET ? 0.0f : offset; }

// The GUI size along one axis: the fixed size, else the application surface's, else the window's.
float GuiExtent(int32_t fixed, int32_t surface, int32_t window) {
  if (fixed >= 0) return static_cast<float>(fixed);
  return static_cast<float>(g_ApplicationSurface == kNoApplicationSurface ? window : surface);
}
}  // namespace

void Calc_GUI_Scale() {
  float const w = static_cast<float>(g_DeviceWidth);
  float const h = static_cast<float>(g_DeviceHeight);
  float sx, sy, tx, ty;
  if (g_GUI_Maximise) {
    sx = g_GUI_X_Scale;
    sy = g_GUI_Y_Scale;
    tx = Offset(g_GUI_Xoffset) - std::floor(w * 0.5f);
    ty = Offset(g_GUI_Yoffset) - std::floor(h * 0.5f);
  } else {
    int x0, y0, x1, y1;
    Get_FullScreenOffset(x0, y0, x1, y1);
    float const rw = static_cast<float>(x1 - x0);
    float const rh = static_cast<float>(y1 - y0);
    sx = rw / GuiExtent(g_GUI_Width, g_ApplicationWidth, g_DeviceWidth);
    sy = rh / GuiExtent(g_GUI_Height, g_ApplicationHeight, g_DeviceHeight);
    tx = -std::floor(rw * 0.5f);
    ty = -std::floor(rh * 0.5f);
  }
  SetIdentity(g_GUIToScreenTransform);
  g_GUIToScreenTransform[0][0] = sx;
  g_GUIToScreenTransform[1][1] = sy;
  g_GUIToScreenTransform[3][0] = tx;
  g_GUIToScreenTransform[3][1] = ty;
  g_GUIToScreenTransform[3][2] = 1.0f;
  SetIdentity(g_ScreenToGUITransform);
  g_ScreenToGUITransform[0][0] = 1.0f / sx;
  g_ScreenToGUITransform[1][1] = 1.0f / sy;
  g_ScreenToGUITransform[3][0] = -(w * 0.5f + tx) / sx;
  g_ScreenToGUITransform[3][1] = -(h * 0.5f + ty) / sy;
  g_ScreenToGUITransform[3][2] = -1.0f;
}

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
