#pragma once
// The skeleton built-ins' rows of the graphic family, at their registration positions. Their handlers belong
// to skeletal animation, which does not provide them yet: each name is reached through a stand-in that says
// so on the debug console and answers -1, so that every later built-in keeps its index.
#include <cstddef>

#include "code/function_table.h"

constexpr size_t SKELETON_FUNCTION_COUNT = 43;
extern const ConditionalRegistration g_SkeletonFunctionRows[SKELETON_FUNCTION_COUNT];
