#pragma once
// Renderer state read by the built-in variables.
#include <cstdint>

// The application surface id while there is none.
constexpr int32_t NO_APPLICATION_SURFACE = static_cast<int32_t>(0xFEEEDEADu);
// Id of the application surface; NO_APPLICATION_SURFACE while there is none.
extern int32_t g_ApplicationSurface;
// 1,000,000 divided by the duration of the last frame in microseconds.
extern float g_curRoomFPS;
// Set when the cached transformed room extents must be recomputed on next use.
extern bool g_RoomExtentsDirty;

// Marks the cached room extents for recomputation.
void DirtyRoomExtents();

namespace Graphics {
// The multisample (anti-aliasing) levels the display offers.
extern int32_t m_MultisampleAvail;
}  // namespace Graphics

// The application surface's size (the header's initial window size until the surface exists).
extern int32_t g_ApplicationWidth;
extern int32_t g_ApplicationHeight;
