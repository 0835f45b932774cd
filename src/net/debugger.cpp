#include "net/debugger.h"

const char* g_pszDebuggerErrorMsg = nullptr;
bool g_bWaitForDebuggerConnect = false;
bool bDebug_GotBreakpoints = false;

bool DebuggerIsConnected() { return false; }
void DebuggerMessageLoop() {}
void TickDebugger() {}
