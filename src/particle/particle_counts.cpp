#include "particle/particle_counts.h"

int32_t activeParticleEmitters = 0;

int CountParticleSystems() { return 0; }
int CountParticleTypes() { return 0; }
