#pragma once
// The object_* built-in functions: read and change object types at run time. Changes reach instances
// created afterwards; existing instances keep their own copies.
#include "code/function_table.h"

// The object functions' registration rows, in the family's order; object_get_depth and object_set_depth
// only for the legacy room model (the older generation).
constexpr int OBJECT_FUNCTION_COUNT = 24;
extern const ConditionalRegistration g_ObjectFunctionRows[OBJECT_FUNCTION_COUNT];
