#pragma once
// The legacy 3D primitive and shape built-ins of older data files: begin and end a primitive, the eight
// kinds of vertex, and the six shapes. None sets a result.
#include <cstddef>

#include "code/function_table.h"

constexpr size_t D3D_PRIMITIVE_FUNCTION_COUNT = 21;
// A segment of the 3D family (older data files).
extern const ConditionalRegistration g_D3DPrimitiveFunctionRows[D3D_PRIMITIVE_FUNCTION_COUNT];
