#include "runner/runner_lifecycle.h"

#include "runner/instance_change.h"
#include "runner/instance_change_depth.h"
#include "runner/room_transitions.h"

void INITIALIZE_Main() {
  g_InstanceChangeArray.Clear();
  g_InstanceChangeDepth.Clear();
}

void FINALIZE_Run_Main() { FreePersistentCarry(); }
void FINALIZE_All() {}
