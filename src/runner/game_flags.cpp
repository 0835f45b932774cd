#include "runner/game_flags.h"

bool g_isVorn = false;
bool g_SteamWorkshop = false;
