#pragma once
// game_set_speed(value, type) and game_get_speed(type) over the game clock g_GameTimer (registered by the
// miscellaneous family). Type 0 counts frames per second, type 1 microseconds per frame; a speed of 0
// leaves the clock measuring real frame times, and then game_get_speed answers 0.
#include "code/function_table.h"

MX_BUILTIN(F_GameSetSpeed);
MX_BUILTIN(F_GameGetSpeed);
