#pragma once
// The application surface's switches and its previous size, set by scripts and applied by the room drawing
// when it next draws. The current size is g_ApplicationWidth/g_ApplicationHeight (gfx/graphics_state.h).
#include <cstdint>

// The application surface is drawn to the window automatically after the draw events.
extern bool g_Application_Surface_Autodraw;
// The game draws into the application surface (else straight into the window).
extern bool g_AppSurfaceEnabled;
// The size the surface had when it was last switched off, restored when it is switched on again.
extern int32_t g_OldApplicationWidth;
extern int32_t g_OldApplicationHeight;
