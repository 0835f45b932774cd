#pragma once
// The sound and audio asset tables, by name (the legacy list lives in audio/legacy_sound.cpp).

// Index of the first existing legacy sound with this exact name, or -1.
int Sound_Find(char const* name);
// Index of the audio asset with this exact name (the highest index on duplicates), or -1.
int Audio_Find(char const* name);
