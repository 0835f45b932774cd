#pragma once
// Registration of the action family (136 rows, action_functions.h): the particle-action state is reset first.
#include "code/function_table.h"

constexpr int ACTION_FUNCTION_COUNT = 136;
extern const ConditionalRegistration g_ActionFunctionRegistrations[ACTION_FUNCTION_COUNT];
