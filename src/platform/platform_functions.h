#pragma once
// The platform layer's life cycle, called by the runner: start-up with the registration of the platform
// built-ins, the per-step work and shutdown.

// Start-up: creates the layer's locks, empties the pending-achievement list and reads the achievement cache
// file into it (platform/achievement_cache.h), runs the host's start hook and registers the platform built-ins in
// their fixed groups (the order fixes every built-in's index), then the object model's intrinsics
// (InitJavaScriptFunctions). Called once, between the push functions and InitMetroFunctions.
void InitWexoFunctions();
// Once per game step, right after the input latch: the host's step hook, one step of the achievement upload
// machine, then the pause event.
void UpdateWexoFunctions();
// Shutdown: writes the achievement cache file, then the host's quit hook.
void QuitWexoFunctions();

// The number of registration groups InitWexoFunctions walks.
constexpr int WEXO_GROUP_COUNT = 18;
