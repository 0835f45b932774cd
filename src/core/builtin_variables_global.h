/*
 * Declares the accessors of the global built-in variables in the registry's getter and setter
 * shapes. Arguments, mouse, keyboard, background and current-time values have getters. Only the
 * background, the mouse buttons, the keyboard values and the arguments have setters, so
 * argument_count, argument_relative, the mouse position and the time parts can only be read.
 */
#pragma once
// The accessors of the global built-in variables (getters GV_, setters SV_).
#include "core/builtin_variable_value.h"

// Getters.
MX_GETVAR(GV_ArgumentRelative);
// It reads argument arrayIndex and raises an error when that argument is not provided; the
// argumentN getters give undefined silently instead.
MX_GETVAR(GV_Argument);
MX_GETVAR(GV_ArgumentCount);
MX_GETVAR(GV_Background);
MX_GETVAR(GV_MouseX);
MX_GETVAR(GV_MouseY);
MX_GETVAR(GV_MouseButton);
MX_GETVAR(GV_MouseLastButton);
MX_GETVAR(GV_KeyboardKey);
MX_GETVAR(GV_KeyboardLastKey);
MX_GETVAR(GV_KeyboardLastChar);
MX_GETVAR(GV_KeyboardString);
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
MX_SETVAR(SV_Background);
MX_SETVAR(SV_MouseButton);
MX_SETVAR(SV_MouseLastButton);
MX_SETVAR(SV_KeyboardKey);
MX_SETVAR(SV_KeyboardLastKey);
MX_SETVAR(SV_KeyboardLastChar);
MX_SETVAR(SV_KeyboardString);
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
