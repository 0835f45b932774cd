#include "gameplay/game_speed_functions.h"

MX_BUILTIN(F_GameSetSpeed) {}
MX_BUILTIN(F_GameGetSpeed) {}
