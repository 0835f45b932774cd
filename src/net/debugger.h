#pragma once
// The remote debugger's connection as seen by the runtime. This build does not start the debugger server, so
// no debugger is ever connected.

// Whether a remote debugger is connected.
bool DebuggerIsConnected();
// Runs the debugger's message loop while it holds the program; returns when it steps or releases it.
void DebuggerMessageLoop();
// Services the debugger connection once.
void TickDebugger();

// The error text handed to the debugger while its message loop runs (not owned).
extern const char* g_pszDebuggerErrorMsg;
// Start-up waits for a debugger to connect and send its breakpoints.
extern bool g_bWaitForDebuggerConnect;
extern bool bDebug_GotBreakpoints;
