#include "runner/runner_lifecycle.h"

#include "runner/instance_change.h"
#include "runner/instance_change_depth.h"

void INITIALIZE_Main() {
  g_InstanceChangeArray.Clear();
  g_InstanceChangeDepth.Clear();
}

void FINALIZE_Run_Main() {}
void FINALIZE_All() {}
