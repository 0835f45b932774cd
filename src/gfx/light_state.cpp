#include "gfx/light_state.h"

uint32_t g_LightFlags = 0;
int32_t g_LightTypes[kMaxLights] = {};
float g_LightPos[kMaxLights][3] = {};
float g_LightRange[kMaxLights] = {};
float g_LightColour[kMaxLights][4] = {};
float g_LightAmbient[4] = {};
int32_t g_MaxUsedLights = 0;
