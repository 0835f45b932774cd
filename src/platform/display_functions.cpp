/*
 * Display built-ins that report DPI from the host query and manage the GUI layer's size, scale and
 * offset globals. Each setter first resets the state of the other mode, so a fixed size and
 * maximise are never left active together. Each then calls GuiChanged, which recalculates the GUI
 * scale at once only while g_InGUI_Zone is set.
 */
#include "platform/display_functions.h"

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "gfx/display_state.h"
#include "platform/host_providers.h"
#include "platform/registration.h"
#include "room/gui_layer.h"

namespace {
// The GUI layer changed: inside the GUI draw events the transform is recomputed at once, otherwise the next
// GUI pass does it.
void GuiChanged() {
  if (g_InGUI_Zone) Calc_GUI_Scale();
}
}  // namespace

MX_BUILTIN(F_Wexo_GetDPIX) { Result_SetReal(result, GetDPIX()); }
MX_BUILTIN(F_Wexo_GetDPIY) { Result_SetReal(result, GetDPIY()); }

MX_BUILTIN(F_Wexo_SetGUISize) {
  // A missing argument stores -1. The width and height getters treat -1 as no fixed size and
  // answer the device size instead.
  g_GUI_Width = argc > 0 ? QJGetInt32(args, 0) : -1;
  g_GUI_Height = argc > 1 ? QJGetInt32(args, 1) : -1;
  g_GUI_Maximise = false;
  g_GUI_Xoffset = GUI_OFFSET_UNSET;
  g_GUI_Yoffset = GUI_OFFSET_UNSET;
  g_GUI_X_Scale = 1.0f;
  g_GUI_Y_Scale = 1.0f;
  GuiChanged();
  Result_SetReal(result, 0.0);
}

MX_BUILTIN(F_Wexo_GetGUIWidth) { Result_SetReal(result, g_GUI_Width >= 0 ? g_GUI_Width : g_DeviceWidth); }
MX_BUILTIN(F_Wexo_GetGUIHeight) { Result_SetReal(result, g_GUI_Height >= 0 ? g_GUI_Height : g_DeviceHeight); }

MX_BUILTIN(F_Wexo_SetGUIMaximise) {
  g_GUI_Maximise = true;
  g_GUI_Xoffset = GUI_OFFSET_UNSET;
  g_GUI_Yoffset = GUI_OFFSET_UNSET;
  g_GUI_X_Scale = 1.0f;
  g_GUI_Y_Scale = 1.0f;
  g_GUI_Width = -1;
  g_GUI_Height = -1;
  float* const settings[] = {&g_GUI_X_Scale, &g_GUI_Y_Scale, &g_GUI_Xoffset, &g_GUI_Yoffset};
  // Arguments fill x scale, y scale, x offset and y offset in that order. Fewer arguments leave
  // the rest at 1, 1 and GUI_OFFSET_UNSET, and any past the fourth are ignored.
  for (int i = 0; i < argc && i < 4; ++i) *settings[i] = QJGetFloat(args, i);
  GuiChanged();
}

namespace {
BuiltinRegistration const kDisplayFunctions[] = {
    {"display_get_dpi_x", F_Wexo_GetDPIX, 0, false},
    {"display_get_dpi_y", F_Wexo_GetDPIY, 0, false},
    {"display_set_gui_size", F_Wexo_SetGUISize, 2, false},
    {"display_get_gui_width", F_Wexo_GetGUIWidth, 0, false},
    {"display_get_gui_height", F_Wexo_GetGUIHeight, 0, false},
    {"display_set_gui_maximise", F_Wexo_SetGUIMaximise, 2, false},
    {"display_set_gui_maximize", F_Wexo_SetGUIMaximise, 2, false},
};
}  // namespace

void Wexo_RegisterDisplayFunctions() { Wexo_AddRows(kDisplayFunctions); }
