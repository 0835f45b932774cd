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
// The game drew into the application surface in the last frame (the enabled flag as the room drawing last
// applied it).
extern bool g_bUsingAppSurface;
// Set while the room drawing creates the application surface.
extern bool g_creatingApplicationSurface;
// A size the game asked for (-1 x -1 before any), applied to the surface by the next room drawing while
// g_NewApplicationSize is set.
extern bool g_NewApplicationSize;
extern int32_t g_NewApplicationWidth;
extern int32_t g_NewApplicationHeight;
// The application surface is shown at its own aspect ratio, centred in the window.
extern bool g_KeepAspectRatio;
