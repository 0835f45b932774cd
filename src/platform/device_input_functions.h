#pragma once
// Device input: the per-device mouse built-ins of the input layer, raw mouse positions, mouse positions in
// GUI coordinates, tilt and the on-screen keyboard.
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_MouseXRaw);     // (device) -> the raw window x of device 0..9, else 0
MX_BUILTIN(F_Wexo_MouseYRaw);     // (device) -> the raw window y of device 0..9, else 0
MX_BUILTIN(F_MouseXToGUI);        // (device) -> GUI x rounded down; no result for another device
MX_BUILTIN(F_MouseYToGUI);        // (device) -> GUI y rounded down; no result for another device
MX_BUILTIN(F_Wexo_GetTiltX);      // g_AccelX
MX_BUILTIN(F_Wexo_GetTiltY);      // g_AccelY
MX_BUILTIN(F_Wexo_GetTiltZ);      // g_AccelZ
MX_BUILTIN(F_Wexo_IsKeypadOpen);  // 1 when the on-screen keyboard is open, else 0

// The raw window-pixel position of mouse device 0..9; 0 for any other device.
int GetRawMouseX(int device);
int GetRawMouseY(int device);
// A window point in GUI coordinates through g_ScreenToGUITransform, in 32-bit floats, not rounded.
void ConvertRawToGUI(float x, float y, float& guiX, float& guiY);

// Wexo_MouseCheckButton ... device_is_keypad_open.
void Wexo_RegisterDeviceInputFunctions();
