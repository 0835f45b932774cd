#pragma once
// The runtime's release mode and the application surface's switches and drawn rectangle.
#include "code/function_table.h"

MX_BUILTIN(F_ZSLReleaseMode);                   // (flag); debug mode on below 0.5, off otherwise
MX_BUILTIN(F_ZSLApplicationSurfaceDrawEnable);  // (flag); automatic drawing above 0.5
MX_BUILTIN(F_ApplicationGetPos);                // -> [left, top, right, bottom] of the drawn rectangle
MX_BUILTIN(F_AppSurfaceEnable);                 // (flag); the surface on above 0.5
MX_BUILTIN(F_AppSurfaceIsEnabled);              // -> 1 or 0

// zsl_release_mode, application_surface_draw_enable, application_get_position,
// application_surface_enable, application_surface_is_enabled.
void Wexo_RegisterApplicationFunctions();
