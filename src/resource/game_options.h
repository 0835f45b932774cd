#pragma once
// Options of the game read from the game data file.

// Reading a variable that was never set is an error (the game option for uninitialised variables).
extern bool option_variableerrors;
// Fast collision: the collision pass, spatial queries and tree upkeep use the collision tree instead of the
// object pair list. Until the options chunk is read it follows the file's generation.
extern bool option_use_fast_collision;
// With fast collision, box coordinates round to nearest as without it (no truncation).
extern bool option_fast_collision_compatibility;
// The window shows the mouse cursor (game start sets the window cursor from it).
extern bool option_showcursor;
// Textures are sampled with linear filtering (game start passes it to the renderer).
extern bool g_InterpolatePixels;
