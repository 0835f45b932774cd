#pragma once
// The skeleton built-ins' rows of the graphic family, at their registration positions.
#include <cstddef>

#include "code/function_table.h"

constexpr size_t SKELETON_FUNCTION_COUNT = 43;
extern const ConditionalRegistration g_SkeletonFunctionRows[SKELETON_FUNCTION_COUNT];
