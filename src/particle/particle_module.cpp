/*
 * Builds the particle subsystem's module record: its start-up and shut-down routines, one builtin
 * family registered through InitParticlesFunctions, and three resource kinds whose counts come
 * from the particle counters.
 */
#include "particle/particle_module.h"

#include "particle/particle_counts.h"
#include "particle/particle_lifecycle.h"

namespace {

constexpr BuiltinFamily kFamilies[] = {{"Particle..", InitParticlesFunctions}};
constexpr ResourceKind kKinds[] = {
    {"particle system", nullptr, nullptr, nullptr, nullptr, "Particle Systems", CountParticleSystems, -1},
    {"particle type", nullptr, nullptr, nullptr, nullptr, "Particle Types", CountParticleTypes, -1},
    {"particle emitter", nullptr, nullptr, nullptr, nullptr, "Particle Emitters",
     [] { return static_cast<int>(activeParticleEmitters); }, -1},
};

}  // namespace

ModuleRecord const g_ParticleModule = {"particle", INITIALIZE_Particle_Main, nullptr, FINALIZE_Particle_Main,
                                       kFamilies,  {},                       kKinds};
