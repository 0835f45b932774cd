#include "particle/particle_lifecycle.h"

#include "core/memory_manager.h"
#include "particle/particle_draw.h"
#include "particle/particle_effects.h"
#include "particle/particle_emitter.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"

void INITIALIZE_Particle_Main() {
  ps_below = -1;
  ps_above = -1;
  ParticleType_DestroyAll();
  ParticleSystem_DestroyAll();
  ParticleDraw_Install();
}

// At engine end the rooms and their layers may be gone already, so the systems are freed without taking
// their elements off any layer.
void FINALIZE_Particle_Main() {
  for (int32_t i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (s == nullptr) continue;
    s->m_elementID = -1;
    ParticleSystem_Clear(i);
    MemoryManager::Free(s);
    partsystems[i] = nullptr;
  }
  MemoryManager::Free(partsystems);
  partsystems = nullptr;
  pscount = 0;
  ps_below = -1;
  ps_above = -1;
  ParticleType_DestroyAll();
  ParticleDraw_FreeTextures();
}
