#pragma once
// The camera_* and view_* built-ins, registered by CCameraManager::SetupZSLFunctions from one row table.
#include "code/function_table.h"

constexpr int CAMERA_FUNCTION_COUNT = 47;
extern const BuiltinRegistration g_CameraFunctionRows[CAMERA_FUNCTION_COUNT];
