#pragma once
// The display orientations the game allows, from its options (nonzero: allowed). All are allowed until the
// game's header says otherwise.
#include <cstdint>

extern int32_t g_DefaultOrient_landscape;
extern int32_t g_DefaultOrient_portrait;
extern int32_t g_DefaultOrient_landscapeFlipped;
extern int32_t g_DefaultOrient_portraitFlipped;
