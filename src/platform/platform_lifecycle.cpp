#include "platform/platform_lifecycle.h"

void InitSteamFunctions() {}
void Steam_Shutdown() {}
void Steam_Process() {}
void INITIALIZE_PlatformSpecific() {}
void FINALIZE_PlatformSpecific() {}
