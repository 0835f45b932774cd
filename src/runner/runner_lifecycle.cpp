/*
 * Clears both instance-change arrays at set-up and frees the persistent carry at run tear-down.
 */
#include "runner/runner_lifecycle.h"

#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "runner/step/room_transitions.h"

void INITIALIZE_Main() {
  g_InstanceChangeArray.Clear();
  g_InstanceChangeDepth.Clear();
}

void FINALIZE_Run_Main() { FreePersistentCarry(); }
void FINALIZE_All() {}
