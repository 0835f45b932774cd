#pragma once
// The per-device mouse built-ins (device_mouse_check_button ..., device_mouse_x, device_mouse_y). No mouse
// device is read yet, so every answer is 0; the platform layer registers them.
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_MouseCheckButton);          // (device, button)
MX_BUILTIN(F_Wexo_MouseCheckButtonPressed);   // (device, button)
MX_BUILTIN(F_Wexo_MouseCheckButtonReleased);  // (device, button)
MX_BUILTIN(F_Wexo_MouseX);                    // (device)
MX_BUILTIN(F_Wexo_MouseY);                    // (device)
