#pragma once
// Registration of the game family: motion and placement, paths, the step and grid planners, collision and
// position queries, instances, activation, rooms, the game, transitions, sleep and the geometry tests (102
// rows; instance_create only for a data file of the older generation).
#include "code/function_table.h"

constexpr int GAME_FUNCTION_COUNT = 102;
extern const ConditionalRegistration g_GameFunctionRegistrations[GAME_FUNCTION_COUNT];
