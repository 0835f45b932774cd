#pragma once
// The light tables the built-in lit shaders read: eight lights with an enable bit each, their kind,
// position or direction, range and colour, the ambient colour, and the number of lights in use. The legacy
// 3D light functions fill them; until then no light is enabled.
#include <cstdint>

constexpr int kMaxLights = 8;
constexpr int kLightDirectional = 0;
constexpr int kLightPoint = 1;

extern uint32_t g_LightFlags;             // bit i: light i enabled
extern int32_t g_LightTypes[kMaxLights];  // kLightDirectional or kLightPoint
extern float g_LightPos[kMaxLights][3];   // a point light's position, a directional light's direction
extern float g_LightRange[kMaxLights];
extern float g_LightColour[kMaxLights][4];
extern float g_LightAmbient[4];
// The larger of the numbers of enabled directional and enabled point lights (0..8).
extern int32_t g_MaxUsedLights;
