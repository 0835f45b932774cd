#include "platform/platform_lifecycle.h"

void InitSteamFunctions() {}
void InitPushFunctions() {}
void Steam_Shutdown() {}
void INITIALIZE_PlatformSpecific() {}
void FINALIZE_PlatformSpecific() {}
void Push_DispatchEvents() {}
void ProcessZSLCallbacks() {}
