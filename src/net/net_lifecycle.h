#pragma once
// Networking, the debugger and the profiler: the routines start-up, the frame and shut-down call (set-up, registration, tear-down).
// InitNetworkingFunctions clears the socket table and registers the network_* built-ins; QuitNetworkingFunctions
// frees every slot and the reliable-datagram lists.

void InitNetworkingFunctions();
void QuitNetworkingFunctions();
// Socket work, once per step.
void ProcessNetworking();
void Debug_InitRemoteInterface();
void Debug_RestartedTarget();
