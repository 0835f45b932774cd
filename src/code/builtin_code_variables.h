#pragma once
// The built-in variables the code floor owns: the running script's arguments (builtin_arguments.cpp) and the
// clock (builtin_clock.cpp). Their catalogue rows in core have no routines; Code_ProvideBuiltinVariables hands
// these over before the registry is filled.
#include "core/builtin_variable_value.h"

// Getters.
MX_GETVAR(GV_ArgumentRelative);
MX_GETVAR(GV_Argument);
MX_GETVAR(GV_ArgumentCount);
MX_GETVAR(GV_CurrentTime);
MX_GETVAR(GV_CurrentYear);
MX_GETVAR(GV_CurrentMonth);
MX_GETVAR(GV_CurrentDay);
MX_GETVAR(GV_CurrentWeekday);
MX_GETVAR(GV_CurrentHour);
MX_GETVAR(GV_CurrentMinute);
MX_GETVAR(GV_CurrentSecond);
MX_GETVAR(GV_Argument0);
MX_GETVAR(GV_Argument1);
MX_GETVAR(GV_Argument2);
MX_GETVAR(GV_Argument3);
MX_GETVAR(GV_Argument4);
MX_GETVAR(GV_Argument5);
MX_GETVAR(GV_Argument6);
MX_GETVAR(GV_Argument7);
MX_GETVAR(GV_Argument8);
MX_GETVAR(GV_Argument9);
MX_GETVAR(GV_Argument10);
MX_GETVAR(GV_Argument11);
MX_GETVAR(GV_Argument12);
MX_GETVAR(GV_Argument13);
MX_GETVAR(GV_Argument14);
MX_GETVAR(GV_Argument15);

// Setters.
MX_SETVAR(SV_Argument);
MX_SETVAR(SV_Argument0);
MX_SETVAR(SV_Argument1);
MX_SETVAR(SV_Argument2);
MX_SETVAR(SV_Argument3);
MX_SETVAR(SV_Argument4);
MX_SETVAR(SV_Argument5);
MX_SETVAR(SV_Argument6);
MX_SETVAR(SV_Argument7);
MX_SETVAR(SV_Argument8);
MX_SETVAR(SV_Argument9);
MX_SETVAR(SV_Argument10);
MX_SETVAR(SV_Argument11);
MX_SETVAR(SV_Argument12);
MX_SETVAR(SV_Argument13);
MX_SETVAR(SV_Argument14);
MX_SETVAR(SV_Argument15);

// Provides the argument and clock variables to the catalogue (Variable_BuiltIn_Provide).
void Code_ProvideBuiltinVariables();
