#include "net/net_lifecycle.h"

void InitNetworkingFunctions() {}
void QuitNetworkingFunctions() {}
void Debug_InitRemoteInterface() {}
void Debug_RestartedTarget() {}
