#pragma once
// The path table, by name. No paths are loaded yet, so every lookup misses.

// Index of the path with this exact name, or a negative value.
int Path_Find(char const* name);
