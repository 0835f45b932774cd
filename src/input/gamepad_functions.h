#pragma once
// The gamepad_* built-ins: pads, their buttons, axes and hats through the script constants or raw numbers,
// thresholds and dead zones, vibration and colour, and the mapping database.
#include "code/function_table.h"

MX_BUILTIN(F_GamepadSupported);
MX_BUILTIN(F_GamepadGetDeviceCount);
MX_BUILTIN(F_GamepadConnected);
MX_BUILTIN(F_GamepadGetDescription);
MX_BUILTIN(F_GamepadGetButtonThreshold);
MX_BUILTIN(F_GamepadSetButtonThreshold);
MX_BUILTIN(F_GamepadGetAxisDeadzone);
MX_BUILTIN(F_GamepadSetAxisDeadzone);
MX_BUILTIN(F_GamepadButtonCount);
MX_BUILTIN(F_GamepadButtonCheck);
MX_BUILTIN(F_GamepadButtonCheckPressed);
MX_BUILTIN(F_GamepadButtonCheckReleased);
MX_BUILTIN(F_GamepadButtonValue);
MX_BUILTIN(F_GamepadAxisCount);
MX_BUILTIN(F_GamepadAxisValue);
MX_BUILTIN(F_GamepadHatValue);
MX_BUILTIN(F_GamepadHatCount);
MX_BUILTIN(F_GamepadRemoveMapping);
MX_BUILTIN(F_GamepadAddMapping);
MX_BUILTIN(F_GamepadGetMapping);
MX_BUILTIN(F_GamepadGetGuid);
MX_BUILTIN(F_GamepadSetVibration);
MX_BUILTIN(F_GamepadAddMappingFromString);
MX_BUILTIN(F_GamepadAddMappingFromFile);
MX_BUILTIN(F_GamepadGetDatabase);
MX_BUILTIN(F_GamepadSetColour);

// The 27 registration rows in order.
extern const BuiltinRegistration g_GamepadFunctions[27];
