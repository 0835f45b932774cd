/*
 * Holds the one services table the particle layer calls; until something replaces its entries, no
 * buffer, list or sprite is found and writes do nothing.
 */
#include "physics/particle_services.h"

namespace {
// Defaults: lookups give null or -1, the buffer position reads 0, and seeks, writes and frame
// queries do nothing or fail.
constexpr PhysicsParticleServices kNone = {
    [](int32_t) -> IBuffer* { return nullptr; },
    [](IBuffer*, int32_t, double) {},
    [](IBuffer*) -> int32_t { return 0; },
    [](IBuffer*, int32_t) {},
    [](int32_t, float*, int32_t) -> int32_t { return -1; },
    [](int32_t) -> CSprite* { return nullptr; },
    [](CSprite*, int32_t, ParticleFrame*) { return false; },
};
}  // namespace

PhysicsParticleServices g_PhysicsParticleServices = kNone;

void PhysicsParticleServices_Reset() { g_PhysicsParticleServices = kNone; }
