#include "gfx/display_state.h"

int32_t g_DeviceWidth = 1024;
int32_t g_DeviceHeight = 768;
int32_t g_DisplayWidth = 1024;
int32_t g_DisplayHeight = 768;
bool g_Sync = true;
