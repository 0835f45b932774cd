/*
 * Turns the host's pause flag into an event that lasts for exactly one step. UpdateOSEvents, run
 * once per step, moves a raised flag into g_OSPauseEvent and clears it again on the following
 * step. The pause built-in reads g_OSPauseEvent.
 */
#include "platform/pause_event.h"

#include "code/builtin_result.h"
#include "core/console.h"
#include "net/debugger.h"
#include "platform/platform_state.h"
#include "platform/registration.h"
#include "runner/run/run_state.h"

void RaiseOSPauseEvent() { g_OSPauseEventRaised = true; }

void RaiseOSPauseEvent_Metro(bool active) {
  if (active) {
    g_OSPauseEventRaised = true;
    return;
  }
  g_OSPauseEventRaised = false;
  g_OSPauseEvent = false;
  // Regaining the focus also unpauses the runner, unless a debugger is awaited or attached.
  if (!g_bWaitForDebuggerConnect && !DebuggerIsConnected()) Run_Paused = false;
}

void UpdateOSEvents() {
  // If the flag is raised once before step N's update, the event is set during step N and cleared
  // in step N+1. A raise in every step keeps it set.
  if (g_OSPauseEventRaised) {
    dbg_csol->Output("Pause event has been registered for this frame\n");
    g_OSPauseEvent = true;
    g_OSPauseEventRaised = false;
  } else if (g_OSPauseEvent) {
    dbg_csol->Output("Pause event has been unregistered\n");
    g_OSPauseEvent = false;
  }
}

MX_BUILTIN(F_Wexo_OSPauseEvent) { Result_SetReal(result, g_OSPauseEvent ? 1.0 : 0.0); }
MX_BUILTIN(F_Wexo_OSHasFocus) { Result_SetReal(result, 1.0); }

namespace {
// os_is_paused and Wexo_OSPauseEvent share one handler.
BuiltinRegistration const kPauseFunctions[] = {
    {"Wexo_OSPauseEvent", F_Wexo_OSPauseEvent, 0, false},
    {"os_is_paused", F_Wexo_OSPauseEvent, 0, false},
    {"window_has_focus", F_Wexo_OSHasFocus, 0, false},
};
}  // namespace

void Wexo_RegisterPauseFunctions() { Wexo_AddRows(kPauseFunctions); }
