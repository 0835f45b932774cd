#pragma once
// Eight lights and an ambient colour, in two forms. The renderer's tables, which the built-in lit shaders
// read: enable bits, kinds, position or direction, range and colour, the ambient colour, and counts derived
// from the enabled lights whenever one is enabled or disabled (defining a light does not recount). And the
// script layer's copy of what scripts defined, which draw_light_get reports and user shaders receive.
#include <cstdint>

constexpr int kMaxLights = 8;
constexpr int kLightDirectional = 0;
constexpr int kLightPoint = 1;

// -- the renderer's tables ---------------------------------------------------------------------------------
extern uint32_t g_LightFlags;             // bit i: light i enabled
extern int32_t g_LightTypes[kMaxLights];  // kLightDirectional or kLightPoint
// A directional light's normalised direction with w 0, a point light's position with w 1.
extern float g_LightPos[kMaxLights][4];
extern float g_LightRange[kMaxLights];  // 1,000,000 for a directional light
extern float g_LightColour[kMaxLights][4];
extern float g_LightAmbient[4];
// Derived: the highest enabled light (0 when none), the enabled lights of each kind, and the larger of the
// two counts (0..8), which picks the lit shader variant.
extern int32_t g_HighestUsedLight;
extern int32_t g_NumUsedDirectionalLights;
extern int32_t g_NumUsedPointLights;
extern int32_t g_MaxUsedLights;

// -- the script layer's copy --------------------------------------------------------------------------------
extern uint32_t g_AmbientColour;                  // the colour word as given (0xFFFFFFFF at start)
extern float g_Light_Direction[kMaxLights][4];    // negated normalised direction, w 1 (0 for a point light)
extern float g_Light_Point[kMaxLights][4];        // x, y, z, range as passed (0 for a directional light)
extern float g_Light_Colours[kMaxLights][4];      // red, green, blue / 255 and 1
extern int32_t g_Light_Type[kMaxLights];
extern float g_Light_Enable[kMaxLights];          // 1.0 or 0.0

// The ambient colour (alpha 1).
void GR_3D_Set_Ambient(uint32_t colour);
// Light index & 7 becomes directional with the (already normalised) direction and the colour.
void GR_3D_Light_Define_Direction(int index, float dx, float dy, float dz, uint32_t colour);
// Light index & 7 becomes a point light; a range of 0 or below is taken as 0.001.
void GR_3D_Light_Define_Point(int index, float x, float y, float z, float range, uint32_t colour);
// Sets or clears the enable bit of light index & 7 and recounts.
void GR_3D_Light_Enable(int index, bool enable);
// Both forms back to their start values.
void ResetLights();
