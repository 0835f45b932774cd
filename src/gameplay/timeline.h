#pragma once
// The time-line table. No time lines are loaded yet: every index is empty and every lookup misses.

// Index of the time line with this exact name, or a negative value.
int TimeLine_Find(char const* name);
// The time line's name (not owned), "<undefined>" for an empty or out-of-range index.
const char* TimeLine_Name(int index);
