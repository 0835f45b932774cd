#pragma once
// The sound and audio asset tables, by name. No legacy sounds are loaded yet, so their lookup misses.

// Index of the legacy sound with this exact name, or a negative value.
int Sound_Find(char const* name);
// Index of the audio asset with this exact name (the highest index on duplicates), or -1.
int Audio_Find(char const* name);
