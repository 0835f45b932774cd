#pragma once
// The 3D model built-ins of older data files: the model table, loading and saving files and buffers,
// drawing, and appending each kind of command.
#include <cstddef>

#include "code/function_table.h"

constexpr size_t D3D_MODEL_FUNCTION_COUNT = 28;
// A segment of the 3D family (older data files).
extern const ConditionalRegistration g_D3DModelFunctionRows[D3D_MODEL_FUNCTION_COUNT];
