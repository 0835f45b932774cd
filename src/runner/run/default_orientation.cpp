/*
 * Defines the four orientation flags, each starting at 1 (allowed).
 */
#include "runner/run/default_orientation.h"

int32_t g_DefaultOrient_landscape = 1;
int32_t g_DefaultOrient_portrait = 1;
int32_t g_DefaultOrient_landscapeFlipped = 1;
int32_t g_DefaultOrient_portraitFlipped = 1;
