#pragma once
// The one-step pause event raised when the game window loses the input focus, and the focus query.
#include "code/function_table.h"

// Sets g_OSPauseEventRaised.
void RaiseOSPauseEvent();
// true: as RaiseOSPauseEvent. false: clears both pause flags and, unless the runner waits for a debugger or
// one is connected, the runner's paused flag.
void RaiseOSPauseEvent_Metro(bool active);
// Moves the pause event on by one step: a raised event is reported for this step, a reported one ends.
void UpdateOSEvents();

MX_BUILTIN(F_Wexo_OSPauseEvent);  // 1 during the step that reports the pause event, else 0
MX_BUILTIN(F_Wexo_OSHasFocus);    // always 1: the desktop runner keeps going without the focus

// Wexo_OSPauseEvent, os_is_paused, window_has_focus.
void Wexo_RegisterPauseFunctions();
