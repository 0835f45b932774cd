#pragma once
// The legacy 3D built-ins of older data files: the 3D mode and its render switches, the drawing depth, the
// projections, the world transform with its stack, and a point through the world matrix; and the lighting
// wish, whose setter newer data files reach as draw_set_lighting.
#include <cstddef>

#include "code/function_table.h"

constexpr size_t D3D_MODE_FUNCTION_COUNT = 9;
constexpr size_t D3D_TRANSFORM_FUNCTION_COUNT = 24;
constexpr size_t D3D_LIGHTING_FUNCTION_COUNT = 1;
constexpr size_t DRAW_LIGHTING_FUNCTION_COUNT = 1;
// In registration order, each a segment of the 3D family: the mode switches and the projections with the
// transforms (older data files), d3d_set_lighting (older) and draw_set_lighting (newer).
extern const ConditionalRegistration g_D3DModeFunctionRows[D3D_MODE_FUNCTION_COUNT];
extern const ConditionalRegistration g_D3DTransformFunctionRows[D3D_TRANSFORM_FUNCTION_COUNT];
extern const ConditionalRegistration g_D3DLightingFunctionRows[D3D_LIGHTING_FUNCTION_COUNT];
extern const ConditionalRegistration g_DrawLightingFunctionRows[DRAW_LIGHTING_FUNCTION_COUNT];
