/*
 * Counts the non-null entries of the system and type tables up to their used lengths, so freed
 * slots left in place are not counted.
 */
#include "particle/particle_counts.h"

#include "particle/particle_system.h"
#include "particle/particle_type.h"

int32_t activeParticleEmitters = 0;

int CountParticleSystems() {
  int n = 0;
  for (int32_t i = 0; i < pscount; ++i) n += partsystems[i] != nullptr;
  return n;
}

int CountParticleTypes() {
  int n = 0;
  for (int32_t i = 0; i < ptcount; ++i) n += parttypes[i] != nullptr;
  return n;
}
