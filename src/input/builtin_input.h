#pragma once
// The built-in variables of the mouse and keyboard state (builtin_input.cpp). Their catalogue rows in core have
// no routines; Input_ProvideBuiltinVariables hands these over before the registry is filled.
#include "core/builtin_variable_value.h"

MX_GETVAR(GV_MouseX);
MX_GETVAR(GV_MouseY);
MX_GETVAR(GV_MouseButton);
MX_GETVAR(GV_MouseLastButton);
MX_GETVAR(GV_KeyboardKey);
MX_GETVAR(GV_KeyboardLastKey);
MX_GETVAR(GV_KeyboardLastChar);
MX_GETVAR(GV_KeyboardString);

MX_SETVAR(SV_MouseButton);
MX_SETVAR(SV_MouseLastButton);
MX_SETVAR(SV_KeyboardKey);
MX_SETVAR(SV_KeyboardLastKey);
MX_SETVAR(SV_KeyboardLastChar);
MX_SETVAR(SV_KeyboardString);

// Provides the mouse and keyboard variables to the catalogue (Variable_BuiltIn_Provide).
void Input_ProvideBuiltinVariables();
