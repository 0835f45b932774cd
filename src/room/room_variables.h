#pragma once
// The room built-in variables (room_width, background_*, view_*, instance_count ...).
#include "core/builtin_variable_value.h"

// Hands the room variables to the built-in variable registry (Variable_BuiltIn_Provide); module set-up does it
// before the registry is filled.
void Room_ProvideBuiltinVariables();
