#include "particle/particle_lifecycle.h"

void INITIALIZE_Particle_Main() {}
void FINALIZE_Particle_Main() {}
void InitParticlesFunctions() {}
void Part_CreateTextures() {}
void ParticleSystem_UpdateAll() {}
void ParticleSystem_ChangeDepth(int) {}
void ParticleSystem_AddAllToLayers() {}
void ParticleSystem_RemoveAllFromLayers() {}
void Effect_Clear() {}
