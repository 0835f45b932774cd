#pragma once
// The room built-in variables (room_width, background_*, view_*, instance_count ...).
#include "core/builtin_variable_value.h"

// Hands the room variables to the built-in variable registry (Variable_BuiltIn_Provide); module set-up does it
// before the registry is filled.
void Room_ProvideBuiltinVariables();

// The view variables' accessors, for the view_get_* and view_set_* built-ins (arrayIndex: the view, 0..7;
// any other index reads and writes view 0).
MX_GETVAR(GV_ViewVisible);
MX_SETVAR(SV_ViewVisible);
MX_GETVAR(GV_ViewXport);
MX_SETVAR(SV_ViewXport);
MX_GETVAR(GV_ViewYport);
MX_SETVAR(SV_ViewYport);
MX_GETVAR(GV_ViewWport);
MX_SETVAR(SV_ViewWport);
MX_GETVAR(GV_ViewHport);
MX_SETVAR(SV_ViewHport);
MX_GETVAR(GV_ViewSurfaceID);
MX_SETVAR(SV_ViewSurfaceID);
MX_GETVAR(GV_ViewCamera);
MX_SETVAR(SV_ViewCamera);
