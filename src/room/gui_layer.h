#pragma once
// The GUI layer: the coordinate space of the GUI draw events. Its size is fixed by the game or follows the
// application surface or the window; Calc_GUI_Scale derives from it the transform from GUI to window
// coordinates and back. Main thread only.
#include <cstdint>

#include "gfx/matrix.h"

// An offset with this value is not set and counts as 0.
constexpr float GUI_OFFSET_UNSET = 2147483648.0f;

// The GUI size the game fixed; negative while not set.
extern int32_t g_GUI_Width;
extern int32_t g_GUI_Height;
// The GUI layer covers the window at the scales below, moved by the offsets.
extern bool g_GUI_Maximise;
extern float g_GUI_X_Scale;
extern float g_GUI_Y_Scale;
extern float g_GUI_Xoffset;
extern float g_GUI_Yoffset;
// True while the GUI draw events run.
extern bool g_InGUI_Zone;

// Row-major 4 x 4 matrices acting on row vectors (x, y, z, 1) multiplied on the left: GUI to window
// (the GUI pass's view) and window to GUI. Both are the identity until the first Calc_GUI_Scale.
extern float g_GUIToScreenTransform[4][4];
extern float g_ScreenToGUITransform[4][4];

// The GUI transforms from the GUI-layer state, the application surface's size and the window's drawable size
// (g_DeviceWidth x g_DeviceHeight): GUI to screen (scale, then translation (ox, oy, 1)) and back, with the
// scales and offsets.
void CalcGUITransformMat(qjMatrix& guiToScreen, qjMatrix& screenToGui, float& sx, float& sy, float& ox, float& oy);
// Recomputes both transforms, and the room extents as the GUI rectangle that covers the window.
void Calc_GUI_Scale();
// The same for drawing the GUI: the whole window as viewport, an orthographic projection of the window
// (flipped while a surface is the target) and the GUI-to-screen transform as the view matrix.
void SetGuiView();

// Puts the state above back to its start values (no GUI size, not maximised, scales 1, offsets unset,
// identity transforms).
void GUI_Layer_Reset();
