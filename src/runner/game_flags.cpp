/*
 * Defines the data-file flags and header names, starting off, zero and null.
 */
#include "runner/game_flags.h"

bool g_isVorn = false;
bool g_SteamWorkshop = false;
uint32_t g_HeaderFlags = 0;
char const* g_pGameDisplayName = nullptr;
char const* g_pGameProjectName = nullptr;
