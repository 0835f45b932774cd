#pragma once
// The gpu_* built-ins: scripts set and read the render and sampler states of the render-state manager, push
// and pop the whole state on its stack, and copy the whole state into a ds_map and back. They change wanted
// values only; GL follows at the next batch flush.
#include <cstddef>

#include "code/function_table.h"

// The 76 rows, in registration order, each for data files of the newer generation.
constexpr size_t GPU_STATE_FUNCTION_COUNT = 76;
extern const ConditionalRegistration g_GpuStateFunctionRows[GPU_STATE_FUNCTION_COUNT];

// The state map's keys: the 18 render keys, then the ten sampler names (each followed by a stage 0..7).
constexpr int GPU_STATE_RENDER_KEYS = 18;
constexpr int GPU_STATE_SAMPLER_NAMES = 10;
constexpr int GPU_STATE_MAP_KEYS = GPU_STATE_RENDER_KEYS + GPU_STATE_SAMPLER_NAMES * 8;
