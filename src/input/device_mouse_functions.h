#pragma once
// The per-device mouse built-ins (device_mouse_check_button ..., device_mouse_x, device_mouse_y): the mouse
// checks and the room position of one device 0..9; the platform layer registers them. On a device outside
// 0..9 every button reads as not held (so only button 0, none, answers 1) and the position is 0.
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_MouseCheckButton);          // (device, button)
MX_BUILTIN(F_Wexo_MouseCheckButtonPressed);   // (device, button)
MX_BUILTIN(F_Wexo_MouseCheckButtonReleased);  // (device, button)
MX_BUILTIN(F_Wexo_MouseX);                    // (device)
MX_BUILTIN(F_Wexo_MouseY);                    // (device)
