#pragma once
// Flags and texts the runner takes from the game data file and its header.
#include <cstdint>

// Set when the data file was made by the newer generation of the tools (the newer engine mode).
extern bool g_isVorn;
// Set in the Steam Workshop mode (a header flag, or a launch from the player).
extern bool g_SteamWorkshop;

// The first 32-bit word of the data file's header: bit 0 set when the data file disables debugging.
extern uint32_t g_HeaderFlags;
// The display and project names from the data file's header (null while unset).
extern char const* g_pGameDisplayName;
extern char const* g_pGameProjectName;
