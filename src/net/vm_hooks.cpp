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
  // The interpreter tests g_bProfile before it calls these, so an idle profiler costs it one test.
  g_pVMProfilePush = [](int kind, int index) { g_Profiler.Push(kind, index); };
  g_pVMProfilePop = [] { g_Profiler.Pop(); };
  g_pVMProfilePause = [](bool pause) { g_Profiler.Pause(pause); };
}
