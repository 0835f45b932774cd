#pragma once
// The script-facing particle functions: the handlers convert their arguments (integers as 32-bit integers,
// reals as 32-bit floats, flags as booleans, layers by name or id) and call the particle operations.
#include <cstddef>

struct ConditionalRegistration;

// The registration rows in registration order; the three layer functions only for the newer generation.
extern const ConditionalRegistration g_ParticleFunctionRows[];
extern const size_t PARTICLE_FUNCTION_COUNT;
