#include "particle/particle_lifecycle.h"

void INITIALIZE_Particle_Main() {}
void FINALIZE_Particle_Main() {}
void InitParticlesFunctions() {}
void Part_CreateTextures() {}
