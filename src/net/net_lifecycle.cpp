#include "net/net_lifecycle.h"

#include "code/vm.h"
#include "data/ds_handles.h"
#include "net/http_request.h"
#include "net/network_event.h"
#include "net/network_functions.h"
#include "net/reliable_udp.h"
#include "net/socket_table.h"

void InitNetworkingFunctions() {
  // The event map is a ds_map: when every data structure is freed its index names nothing any more.
  DS_AddFreeAllHook(ForgetNetworkEventMap);
  for (SocketPoolSlot& slot : g_SocketPool) slot = SocketPoolSlot{};
  RegisterNetworkFunctions();
  RegisterHttpFunctions();
}
void QuitNetworkingFunctions() {
  FreeAllSockets();
  RelyShutdown();
}
void ProcessNetworking() { PollSocketTable(); }
void Debug_InitRemoteInterface() {}
void Debug_RestartedTarget() {
  if (!g_DebuggerRestartingGame) return;
  g_DebuggerRestartingGame = false;
  VM::WriteBreakpointsToMemory();
}
