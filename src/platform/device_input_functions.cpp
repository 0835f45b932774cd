/*
 * Mouse, tilt and keypad built-ins for devices 0 up to IO_MOUSE_DEVICES. Positions come from
 * g_MousePosX and g_MousePosY, and tilt comes from the accelerometer globals. The raw variants
 * return the stored window position. The GUI variants pass it through ConvertRawToGUI and round
 * down. The table registers each Wexo_ name and its device_ name against the same handler,
 * including the button and position handlers of the input layer.
 */
#include "platform/device_input_functions.h"

#include <cmath>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "input/device_mouse_functions.h"
#include "input/mouse_position.h"
#include "platform/platform_state.h"
#include "platform/registration.h"
#include "room/gui_layer.h"

namespace {
// The cast to unsigned turns a negative device into a very large value, so one comparison rejects
// both negatives and devices at or past IO_MOUSE_DEVICES. With 32-bit unsigned, -1 becomes
// 4294967295.
bool IsDevice(int device) { return static_cast<unsigned>(device) < IO_MOUSE_DEVICES; }

// GUI x (axis 0) or y (axis 1) of a device, rounded down; no result for a device outside 0..9.
void MouseToGUI(RValue& result, int argc, RValue* args, int axis) {
  int const device = ArgInt32(argc, args, 0);
  if (!IsDevice(device)) return;
  float gui[2];
  ConvertRawToGUI(static_cast<float>(g_MousePosX[device]), static_cast<float>(g_MousePosY[device]), gui[0],
                  gui[1]);
  // floor rounds toward negative infinity, so a GUI x of -0.5 gives -1, not 0.
  Result_SetReal(result, std::floor(gui[axis]));
}
}  // namespace

int GetRawMouseX(int device) { return IsDevice(device) ? g_MousePosX[device] : 0; }
int GetRawMouseY(int device) { return IsDevice(device) ? g_MousePosY[device] : 0; }

void ConvertRawToGUI(float x, float y, float& guiX, float& guiY) {
  // The matrix is applied row-vector style. x scales row 0, y scales row 1, and row 3 adds the
  // translation, while the z and w terms are ignored. With an identity matrix and m[3][0] = 10, a
  // raw x of 5 maps to a GUI x of 15.
  float const(&m)[4][4] = g_ScreenToGUITransform;
  guiX = x * m[0][0] + y * m[1][0] + m[3][0];
  guiY = x * m[0][1] + y * m[1][1] + m[3][1];
}

MX_BUILTIN(F_Wexo_MouseXRaw) { Result_SetReal(result, GetRawMouseX(ArgInt32(argc, args, 0))); }
MX_BUILTIN(F_Wexo_MouseYRaw) { Result_SetReal(result, GetRawMouseY(ArgInt32(argc, args, 0))); }
MX_BUILTIN(F_MouseXToGUI) { MouseToGUI(result, argc, args, 0); }
MX_BUILTIN(F_MouseYToGUI) { MouseToGUI(result, argc, args, 1); }
MX_BUILTIN(F_Wexo_GetTiltX) { Result_SetReal(result, g_AccelX); }
MX_BUILTIN(F_Wexo_GetTiltY) { Result_SetReal(result, g_AccelY); }
MX_BUILTIN(F_Wexo_GetTiltZ) { Result_SetReal(result, g_AccelZ); }
MX_BUILTIN(F_Wexo_IsKeypadOpen) { Result_SetReal(result, g_fKeypadOpen ? 1.0 : 0.0); }

namespace {
BuiltinRegistration const kDeviceInputFunctions[] = {
    {"Wexo_MouseCheckButton", F_Wexo_MouseCheckButton, 2, false},
    {"device_mouse_check_button", F_Wexo_MouseCheckButton, 2, false},
    {"Wexo_MouseCheckButtonPressed", F_Wexo_MouseCheckButtonPressed, 2, false},
    {"device_mouse_check_button_pressed", F_Wexo_MouseCheckButtonPressed, 2, false},
    {"Wexo_MouseCheckButtonReleased", F_Wexo_MouseCheckButtonReleased, 2, false},
    {"device_mouse_check_button_released", F_Wexo_MouseCheckButtonReleased, 2, false},
    {"Wexo_MouseX", F_Wexo_MouseX, 1, false},
    {"device_mouse_x", F_Wexo_MouseX, 1, false},
    {"Wexo_MouseY", F_Wexo_MouseY, 1, false},
    {"device_mouse_y", F_Wexo_MouseY, 1, false},
    {"Wexo_MouseXRaw", F_Wexo_MouseXRaw, 1, false},
    {"device_mouse_raw_x", F_Wexo_MouseXRaw, 1, false},
    {"Wexo_MouseYRaw", F_Wexo_MouseYRaw, 1, false},
    {"device_mouse_raw_y", F_Wexo_MouseYRaw, 1, false},
    {"device_mouse_x_to_gui", F_MouseXToGUI, 1, false},
    {"device_mouse_y_to_gui", F_MouseYToGUI, 1, false},
    {"Wexo_GetTiltX", F_Wexo_GetTiltX, 0, false},
    {"device_get_tilt_x", F_Wexo_GetTiltX, 0, false},
    {"Wexo_GetTiltY", F_Wexo_GetTiltY, 0, false},
    {"device_get_tilt_y", F_Wexo_GetTiltY, 0, false},
    {"Wexo_GetTiltZ", F_Wexo_GetTiltZ, 0, false},
    {"device_get_tilt_z", F_Wexo_GetTiltZ, 0, false},
    {"Wexo_IsKeypadOpen", F_Wexo_IsKeypadOpen, 0, false},
    {"device_is_keypad_open", F_Wexo_IsKeypadOpen, 0, false},
};
}  // namespace

void Wexo_RegisterDeviceInputFunctions() { Wexo_AddRows(kDeviceInputFunctions); }
