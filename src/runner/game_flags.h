#pragma once
// Flags the runner takes from the game data file's header.

// Set when the data file was made by the newer generation of the tools (the newer engine mode).
extern bool g_isVorn;
