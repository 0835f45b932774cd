#pragma once
// The light built-ins: defining the ambient colour, directional and point lights and enabling them (named
// d3d_light_* for older data files and draw_light_* for newer ones, one handler each), and the three getters
// of newer data files. Each keeps the scripts' copy and hands the definition on to the renderer's tables.
#include <cstddef>

#include "code/function_table.h"

constexpr size_t D3D_LIGHT_FUNCTION_COUNT = 4;
constexpr size_t DRAW_LIGHT_FUNCTION_COUNT = 4;
constexpr size_t DRAW_LIGHT_GETTER_COUNT = 3;
// Segments of the 3D family: the older names, the newer names, and the getters (newer).
extern const ConditionalRegistration g_D3DLightFunctionRows[D3D_LIGHT_FUNCTION_COUNT];
extern const ConditionalRegistration g_DrawLightFunctionRows[DRAW_LIGHT_FUNCTION_COUNT];
extern const ConditionalRegistration g_DrawLightGetterRows[DRAW_LIGHT_GETTER_COUNT];

// The direction scaled to unit length in single precision: an estimate of the reciprocal square root (within
// about 1/4096) refined once. A zero vector gives non-finite components.
void NormaliseLightDirection(float& x, float& y, float& z);
