/*
 * Defines the renderer state globals declared in the header with their starting values;
 * DirtyRoomExtents only raises the flag.
 */
#include "gfx/graphics_state.h"

int32_t g_ApplicationSurface = NO_APPLICATION_SURFACE;
int32_t g_ApplicationWidth = 0;
int32_t g_ApplicationHeight = 0;
float g_curRoomFPS = 0.0f;
bool g_RoomExtentsDirty = false;

void DirtyRoomExtents() { g_RoomExtentsDirty = true; }

namespace Graphics {
int32_t m_MultisampleAvail = 0;
}  // namespace Graphics
