#include "net/vm_hooks.h"

#include "code/vm.h"
#include "code/vm_call.h"
#include "net/debug_condition.h"
#include "net/debugger.h"
#include "net/profiler.h"

void INITIALIZE_Debugger_Hooks() {
  g_pVMBreakCondition = Debug_ExecuteBreakCondition;
  g_pVMDebuggerConnected = DebuggerIsConnected;
  g_pVMDebuggerMessageLoop = DebuggerMessageLoop;
  // The interpreter times its calls only while profiling runs.
  g_pVMProfilePush = [](int kind, int index) {
    if (g_bProfile) g_Profiler.Push(kind, index);
  };
  g_pVMProfilePop = [] {
    if (g_bProfile) g_Profiler.Pop();
  };
  g_pVMProfilePause = [](bool pause) { g_Profiler.Pause(pause); };
}
