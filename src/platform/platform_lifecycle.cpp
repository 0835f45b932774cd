/*
 * Both platform-specific hooks are empty on this desktop build.
 */
#include "platform/platform_lifecycle.h"

void INITIALIZE_PlatformSpecific() {}
void FINALIZE_PlatformSpecific() {}
