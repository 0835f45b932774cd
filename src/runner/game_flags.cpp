#include "runner/game_flags.h"

bool g_isVorn = false;
