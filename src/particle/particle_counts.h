#pragma once
// Counts of the particle module's live objects (none exist until particles are built).
#include <cstdint>

int CountParticleSystems();
int CountParticleTypes();
// The number of active particle emitters.
extern int32_t activeParticleEmitters;
