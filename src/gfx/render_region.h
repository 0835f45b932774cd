#pragma once
// The rectangles that map the room onto the render target: the drawing region (the size the game asked
// for, at most the display), the viewport with its scissor, and the view area (the room rectangle and angle
// shown through the viewport) with the room extents it implies. Also the window region the host reports.
#include <cstdint>

#include "room/room_display.h"

// The drawing region (640 x 480 until set).
extern int32_t region_width;
extern int32_t region_height;
// The viewport as last requested.
extern int32_t g_ViewPortX, g_ViewPortY, g_ViewPortW, g_ViewPortH;
// The view area: a room rectangle and its angle in degrees.
extern float g_ViewAreaX, g_ViewAreaY, g_ViewAreaW, g_ViewAreaH, g_ViewAreaA;
// The room extents in the world's own coordinates (through the inverse world matrix), recomputed on use
// when DirtyRoomExtents marked them stale.
extern tagQJRECT g_transRoomExtents;
// Projection facts of the last view area.
extern bool g_ProjIsOrtho;
extern float g_ProjNear;
extern float g_ProjFar;
// The window's client area as the host made or resized it.
extern int32_t wind_regionwidth;
extern int32_t wind_regionheight;

// Sets the drawing region, each side at most the display's; when it changed, the viewport (0, 0, w, h)
// and the view area (0, 0, w, h, 0).
void GR_D3D_Set_Region(int w, int h);
void GR_D3D_Get_Region(int& w, int& h);
// Flushes, stores and sets the viewport; nothing before the window's GL state is set up.
void GR_D3D_Set_View_Port(int x, int y, int w, int h);
// Sets the view area: the room extents, and the view and projection matrices looking at it.
void GR_D3D_Set_View_Area(float x, float y, float w, float h, float angle);
// The room extents through the inverse world matrix, when stale.
void UpdateTransRoomExtents();

namespace Graphics {
// GL viewport and scissor to the rectangle (y measured from the top of the window while drawing to it).
void SetViewPort(int x, int y, int w, int h);
}  // namespace Graphics

int GR_Window_Get_Region_Width();
int GR_Window_Get_Region_Height();
