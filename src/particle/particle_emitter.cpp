/*
 * Manages the emitters of particle systems and the creation of new particles. Emitters sit in a
 * slot table for each system, and that table grows by one slot only when every slot holds an
 * emitter in use. Destroying an emitter only clears its created flag and keeps the record.
 * activeParticleEmitters counts the emitters in use. Burst draws positions inside the emitter's
 * region through MyRandom and passes each one to ParticleSystem_Particles_Create. That call runs
 * CreateParticles, which checks the system and type, takes slots through NewParticle and lets
 * CreateParticle fill them. Stream only stores a type and count on the emitter.
 */
#include "particle/particle_emitter.h"

#include <cmath>

#include "code/random.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "particle/particle_counts.h"
#include "particle/particle_system.h"

namespace {

// The emitter in a slot of a valid system; with `inUseOnly`, only an emitter in use.
RParticleEmitter* GetEmitter(int system, int emitter, bool inUseOnly) {
  RParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr || emitter < 0 || emitter >= s->emittersCount) return nullptr;
  RParticleEmitter* e = s->emitters[emitter];
  // With inUseOnly false a destroyed emitter is still returned, because Destroy only clears
  // created and keeps the record.
  if (e == nullptr || (inUseOnly && !e->created)) return nullptr;
  return e;
}

// A standard normal value cut to [-3, 3) by rejection.
float GaussianDraw() {
  for (;;) {
    // t is uniform over [-3, 3) and is kept with probability exp(-t²/2). That probability is 1 at
    // t = 0 and about 0.011 at t = ±3, so the kept values follow the normal curve cut at three
    // deviations.
    const float t = static_cast<float>((fQJRandom(1.0) - 0.5) * 6.0);
    if (std::exp(-t * t / 2.0f) > static_cast<float>(fQJRandom(1.0))) return t;
  }
}

// The next particle slot of a system with a fresh zeroed record; null (after a console line) when the slot
// array cannot grow.
RParticle* NewParticle(RParticleSystem* s) {
  // Growth adds room for 100 particles beyond the current count, so most later calls find a slot
  // at once. If growth is refused, creation ends.
  if (s->particlesCount >= s->maxparticles &&
      !ParticleSystem_Reserve(s, static_cast<int64_t>(s->particlesCount) + 100, "part_particles_create"))
    return nullptr;
  RParticle*& slot = s->particles[s->particlesCount];
  // A slot past the count may still hold an earlier particle's record, so that record is freed
  // before the new one takes the slot.
  MemoryManager::Free(slot);
  slot = static_cast<RParticle*>(MemoryManager::Alloc(sizeof(RParticle), MX_TAG, true));
  ++s->particlesCount;
  return slot;
}

// Creates the particles; with `colour` each is given it after its creation.
void CreateParticles(int system, int type, int count, float x, float y, const uint32_t* colour) {
  RParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) {
    dbg_csol->Output("part_particles_create :: particle system does not exist!\n");
    return;
  }
  if (!ParticleType_Exists(type)) {
    dbg_csol->Output("part_particles_create :: particle type does not exist!\n");
    return;
  }
  for (int i = 0; i < count; ++i) {
    RParticle* p = NewParticle(s);
    // Particles made before a refused slot stay in the system, and the rest of the count is
    // dropped.
    if (p == nullptr) return;
    CreateParticle(type, p, x, y);
    // The colour is set after CreateParticle, so it overrides whatever colour the type gave.
    if (colour != nullptr) p->color = *colour;
  }
}

}  // namespace

// Gaussian maps the cut normal t in [-3, 3) onto [min, max) by (t + 3) / 6, so t = 0 gives the
// midpoint. Inverse Gaussian moves a negative t up by 6, so values near 0 land near either end.
// With min 0 and max 12, t = 0.5 gives 1 and t = -0.5 gives 11. Any other distribution value draws
// uniformly.
float MyRandom(float min, float max, int distribution) {
  const float range = max - min;
  if (range <= 0.0f) return min;
  if (distribution == ps_distr_gaussian) return min + range * 0.16666667f * (GaussianDraw() + 3.0f);
  if (distribution == ps_distr_invgaussian) {
    const float t = GaussianDraw();
    return min + range * 0.16666667f * (t < 0.0f ? t + 6.0f : t);
  }
  return min + range * static_cast<float>(fQJRandom(1.0));
}

// The first slot that is empty or holds a destroyed emitter is reused, so the index can be lower
// than the table size. The table grows by one slot only when no slot is free.
int ParticleSystem_Emitter_Create(int system) {
  RParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return -1;
  int index = 0;
  while (index < s->emittersCount && s->emitters[index] != nullptr && s->emitters[index]->created) ++index;
  if (index == s->emittersCount) {
    // A refused table (reported by the manager) keeps the old one: no emitter is made.
    void* grown = MemoryManager::ReAlloc(
        s->emitters, sizeof(RParticleEmitter*) * (static_cast<size_t>(index) + 1), MX_TAG, true);
    if (grown == nullptr) return -1;
    s->emitters = static_cast<RParticleEmitter**>(grown);
    s->emittersCount = s->emittersCount2 = index + 1;
  }
  // The old record of a reused slot is freed and a new record takes its place, so the destroyed
  // emitter's settings do not carry over.
  MemoryManager::Free(s->emitters[index]);
  auto* e = static_cast<RParticleEmitter*>(MemoryManager::Alloc(sizeof(RParticleEmitter), MX_TAG, true));
  e->created = true;
  s->emitters[index] = e;
  // Destroy and DestroyAll lower this counter only for emitters still marked created, so each
  // emitter is counted off once.
  ++activeParticleEmitters;
  return index;
}

void ParticleSystem_Emitter_Destroy(int system, int emitter) {
  if (RParticleEmitter* e = GetEmitter(system, emitter, true)) {
    // Only the flag changes. The region and stream settings stay until the slot is reused or
    // DestroyAll frees the record.
    e->created = false;
    --activeParticleEmitters;
  }
}

void ParticleSystem_Emitter_DestroyAll(int system) {
  RParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return;
  for (int32_t i = 0; i < s->emittersCount; ++i) {
    // Only emitters still in use lower the count, because destroyed ones were already taken off by
    // Destroy.
    if (s->emitters[i] != nullptr && s->emitters[i]->created) --activeParticleEmitters;
    MemoryManager::Free(s->emitters[i]);
  }
  MemoryManager::Free(s->emitters);
  s->emitters = nullptr;
  // With the table gone, the next Create starts again at slot 0.
  s->emittersCount = s->emittersCount2 = 0;
}

bool ParticleSystem_Emitter_Exists(int system, int emitter) { return GetEmitter(system, emitter, true) != nullptr; }

void ParticleSystem_Emitter_Clear(int system, int emitter) {
  if (RParticleEmitter* e = GetEmitter(system, emitter, true)) {
    *e = RParticleEmitter{};
    e->created = true;
  }
}

void ParticleSystem_Emitter_Region(int system, int emitter, int shape, int distribution, float xmin, float xmax,
                                   float ymin, float ymax) {
  if (RParticleEmitter* e = GetEmitter(system, emitter, true)) {
    e->shape = shape;
    e->posdistr = distribution;
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
  }
}

void ParticleSystem_Emitter_Burst(int system, int emitter, int type, int count) {
  RParticleSystem* s = ParticleSystem_Get(system);
  const RParticleEmitter* e = GetEmitter(system, emitter, true);
  if (s == nullptr || e == nullptr) return;
  if (count < 0) {
    // For count -4, QJRandom(4) must return 0 for one particle to appear. INT32_MIN cannot be
    // negated in 32 bits, so INT32_MAX is used as the bound instead.
    if (QJRandom(count == INT32_MIN ? INT32_MAX : -count) != 0) return;
    count = 1;
  }
  // In 64 bits: a count near the 32-bit limit must not wrap the new size below what is written.
  const int64_t needed = static_cast<int64_t>(s->particlesCount) + count;
  // Room for the whole burst is reserved at once, and if growth is refused nothing is created.
  if (needed >= s->maxparticles && !ParticleSystem_Reserve(s, needed, "part_emitter_burst")) return;
  const RParticleEmitter& region = *e;
  for (int i = 0; i < count; ++i) {
    float ex = 0.0f, fy = 0.0f;
    for (;;) {
      ex = MyRandom(0.0f, 1.0f, region.posdistr);
      fy = MyRandom(0.0f, 1.0f, region.posdistr);
      if (region.posdistr == ps_distr_invgaussian && region.shape != ps_shape_line) {
        // One coordinate spread evenly, so the particles gather along the border of the region.
        const float r1 = static_cast<float>(fQJRandom(1.0));
        const float r2 = static_cast<float>(fQJRandom(1.0));
        if (r1 >= 0.5f) fy = r2; else ex = r2;
      }
      // Points outside the diamond, or outside the circle of radius 0.5 in the unit square, are
      // drawn again. Scaling that circle to the region gives an ellipse.
      if (region.shape == ps_shape_diamond && std::fabs(ex - 0.5f) + std::fabs(fy - 0.5f) > 0.5f) continue;
      if (region.shape == ps_shape_ellipse && (ex - 0.5f) * (ex - 0.5f) + (fy - 0.5f) * (fy - 0.5f) > 0.25f)
        continue;
      break;
    }
    const float x = region.xmin + (region.xmax - region.xmin) * ex;
    // A line uses the same fraction on both axes, so its points lie on the diagonal from (xmin,
    // ymin) to (xmax, ymax). Over x 0..100 and y 0..40, ex 0.25 gives (25, 10).
    const float y = region.ymin + (region.ymax - region.ymin) * (region.shape == ps_shape_line ? ex : fy);
    // Each particle goes through the full create path, which checks the system and type again for
    // every particle.
    ParticleSystem_Particles_Create(system, type, 1, x, y);
  }
}

void ParticleSystem_Emitter_Stream(int system, int emitter, int type, int count) {
  RParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) {
    dbg_csol->Output("part_emitter_stream :: particle system does not exist!\n");
    return;
  }
  // Only the slot range is checked: a destroyed emitter keeps its settings, but streams only once in use.
  RParticleEmitter* e = GetEmitter(system, emitter, false);
  if (e == nullptr) {
    dbg_csol->Output("part_emitter_stream :: specified emitter does not exist\n");
    return;
  }
  e->parttype = type;
  e->number = count;
}

void ParticleSystem_Particles_Create(int system, int type, int count, float x, float y) {
  CreateParticles(system, type, count, x, y, nullptr);
}

void ParticleSystem_Particles_Create_Color(int system, int type, uint32_t colour, int count, float x, float y) {
  // A count below 1 returns before CreateParticles, so unlike the plain variant no missing system
  // or type is reported.
  if (count < 1) return;
  CreateParticles(system, type, count, x, y, &colour);
}
