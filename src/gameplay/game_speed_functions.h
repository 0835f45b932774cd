#pragma once
// game_set_speed(value, type) and game_get_speed(type) (registered by the miscellaneous family). The game
// functions fill them in; until then a call changes nothing and leaves the result undefined.
#include "code/function_table.h"

MX_BUILTIN(F_GameSetSpeed);
MX_BUILTIN(F_GameGetSpeed);
