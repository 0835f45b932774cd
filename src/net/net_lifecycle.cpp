#include "net/net_lifecycle.h"

#include "data/ds_handles.h"
#include "net/network_event.h"

void InitNetworkingFunctions() {
  // The event map is a ds_map: when every data structure is freed its index names nothing any more.
  DS_AddFreeAllHook(ForgetNetworkEventMap);
}
void QuitNetworkingFunctions() {}
void ProcessNetworking() {}
void Debug_InitRemoteInterface() {}
void Debug_RestartedTarget() {}
