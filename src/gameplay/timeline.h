#pragma once
// The time-line table, by name. No time lines are loaded yet, so every lookup misses.

// Index of the time line with this exact name, or a negative value.
int TimeLine_Find(char const* name);
// The number of table slots holding a time line (none are loaded yet).
int CountTimelines();
