#pragma once
// Display queries: the screen resolution and the size of the GUI layer (room/gui_layer.h).
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_GetDPIX);         // GetDPIX()
MX_BUILTIN(F_Wexo_GetDPIY);         // GetDPIY()
MX_BUILTIN(F_Wexo_SetGUISize);      // (width, height) -> 0
MX_BUILTIN(F_Wexo_GetGUIWidth);     // the fixed GUI width, else the window's client width
MX_BUILTIN(F_Wexo_GetGUIHeight);    // the fixed GUI height, else the window's client height
MX_BUILTIN(F_Wexo_SetGUIMaximise);  // ([xscale, yscale, xoffset, yoffset]); no result

// display_get_dpi_x ... display_set_gui_maximize.
void Wexo_RegisterDisplayFunctions();
