#pragma once
// Networking, the debugger and the profiler: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// Empty until the module is built, so the orders of start-up and shut-down are fixed now.

void InitNetworkingFunctions();
void QuitNetworkingFunctions();
// Socket work, once per step.
void ProcessNetworking();
void Debug_InitRemoteInterface();
void Debug_RestartedTarget();
