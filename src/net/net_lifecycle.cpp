#include "net/net_lifecycle.h"

void InitNetworkingFunctions() {}
void QuitNetworkingFunctions() {}
void ProcessNetworking() {}
void Debug_InitRemoteInterface() {}
void Debug_RestartedTarget() {}
