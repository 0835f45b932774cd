#pragma once
// Counts of the particle module's live objects, for the debug counts.
#include <cstdint>

int CountParticleSystems();
int CountParticleTypes();
// The number of active particle emitters.
extern int32_t activeParticleEmitters;
