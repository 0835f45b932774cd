/*
 * Defines the per-frame profiling flag, which starts cleared.
 */
#include "core/profile_flag.h"

bool g_bProfile = false;
