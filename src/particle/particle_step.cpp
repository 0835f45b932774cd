// The step of a particle system: life (ageing, death and step spawns, removal of the dead), motion, shape
// (size, colour, alpha), then the emitters' streams. All arithmetic is in 32-bit floats except the random
// fractions.
#include <cmath>
#include <numbers>

#include "code/error.h"
#include "code/random.h"
#include "core/memory_manager.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "runner/step/profile_node.h"

namespace {

constexpr float kDegToRad = static_cast<float>(std::numbers::pi / 180.0);
constexpr float kRadToDeg = 57.2957763671875f;

// How many particles a spawn count asks for: n > 0 gives n; -n gives one with a chance of 1 in n.
int SpawnCount(int count) {
  if (count >= 0) return count;
  const double n = -static_cast<double>(count);
  return static_cast<int64_t>(n * fQJRandom(1.0)) == 0 ? 1 : 0;
}

void DeferSpawn(RParticleSystem* s, int type, int count, float x, float y) {
  if (count <= 0) return;
  if (s->pendingCount == s->pendingCapacity) {
    const int32_t capacity = s->pendingCapacity == 0 ? 16 : s->pendingCapacity * 2;
    // A refused block (reported by the manager) keeps the list and its capacity; the spawn is dropped.
    void* grown = MemoryManager::ReAlloc(
        s->pendingSpawns, sizeof(RParticleSpawn) * static_cast<size_t>(capacity), MX_TAG, true);
    if (grown == nullptr) return;
    s->pendingSpawns = static_cast<RParticleSpawn*>(grown);
    s->pendingCapacity = capacity;
  }
  s->pendingSpawns[s->pendingCount++] = RParticleSpawn{type, count, x, y};
}

// Makes the spawns deferred by the last update. They are taken off the list first, so the list is free to
// collect the spawns of this update.
void MakePendingSpawns(int index, RParticleSystem* s) {
  if (s->pendingCount == 0) return;
  RParticleSpawn* spawns = s->pendingSpawns;
  const int32_t count = s->pendingCount;
  s->pendingSpawns = nullptr;
  s->pendingCount = s->pendingCapacity = 0;
  for (int32_t i = 0; i < count; ++i)
    ParticleSystem_Particles_Create(index, spawns[i].type, spawns[i].count, spawns[i].x, spawns[i].y);
  MemoryManager::Free(spawns);
}

// Particles age, die (with their death spawns) and make their step spawns; the dead are then removed, the
// live ones keeping their order. The live count is re-read after each particle, so particles spawned in this
// pass age in it too; but the spawns of a particle born in this pass wait for the next update, so that a type
// spawning itself (or a ring of types spawning each other) cannot make one pass run forever.
void HandleLife(int index, RParticleSystem* s) {
  const int32_t bornBefore = s->particlesCount;
  for (int32_t i = 0; i < s->particlesCount; ++i) {
    RParticle* p = s->particles[i];
    ++p->age;
    const RParticleType* t = ParticleType_Get(p->parttype);
    const float x = p->x, y = p->y;
    if (p->age >= p->lifetime) {
      p->alive = false;
      if (t != nullptr) {
        const int n = SpawnCount(t->deathnumber);
        if (i >= bornBefore)
          DeferSpawn(s, t->deathtype, n, x, y);
        else if (n > 0)
          ParticleSystem_Particles_Create(index, t->deathtype, n, x, y);
      }
    }
    if (t != nullptr && p->alive) {
      const int n = SpawnCount(t->stepnumber);
      if (n > 0 && t->steptype == p->parttype) {
        Error_Show_Action("Error: a particle cannot spawn another of the same type", false);
      } else if (i >= bornBefore) {
        DeferSpawn(s, t->steptype, n, x, y);
      } else if (n > 0) {
        ParticleSystem_Particles_Create(index, t->steptype, n, x, y);
      }
    }
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < s->particlesCount; ++i) {
    if (!s->particles[i]->alive) continue;
    if (kept != i) *s->particles[kept] = *s->particles[i];
    ++kept;
  }
  s->particlesCount = kept;
}

void HandleMotion(RParticleSystem* s) {
  for (int32_t i = 0; i < s->particlesCount; ++i) {
    RParticle* p = s->particles[i];
    const RParticleType* t = ParticleType_Get(p->parttype);
    if (t == nullptr) continue;
    p->xprev = p->x;
    p->yprev = p->y;
    p->speed = std::fmax(p->speed + t->spincr, 0.0f);
    p->dir += t->dirincr;
    p->ang += t->angincr;
    if (t->grav != 0.0f) {
      const float g = t->grav;
      const float gd = t->gravdir * kDegToRad;
      const float d = p->dir * kDegToRad;
      const float vx = std::cos(gd) * g + std::cos(d) * p->speed;
      const float vy = -std::sin(gd) * g - std::sin(d) * p->speed;
      if (vx == 0.0f) {
        p->dir = vy > 0.0f ? 270.0f : 90.0f;
      } else {
        const float a = std::atan2(vy, vx) * kRadToDeg;
        p->dir = (a > 0.0f ? 360.0f : 0.0f) - a;
      }
      p->dir -= 360.0f * std::floor(p->dir / 360.0f);
      p->speed = std::sqrt(vx * vx + vy * vy);
    }
    const int64_t age = p->age, seed = p->ran;
    const float speedWave = ParticleTri(static_cast<float>((age + 4 * seed) % 20) * 0.2f);
    const float dirWave = ParticleTri(static_cast<float>((age + 3 * seed) % 24) / 6.0f);
    const float speed = p->speed + speedWave * t->sprand;
    const float dir = (p->dir + dirWave * t->dirrand) * kDegToRad;
    p->x += std::cos(dir) * speed;
    p->y -= std::sin(dir) * speed;
  }
}

void HandleShape(RParticleSystem* s) {
  for (int32_t i = 0; i < s->particlesCount; ++i) {
    RParticle* p = s->particles[i];
    const RParticleType* t = ParticleType_Get(p->parttype);
    if (t == nullptr) continue;
    p->size = std::fmax(p->size + t->sizeincr, 0.0f);
    Compute_Color(p);
    if (p->lifetime >= 1) {
      const float d = 2.0f * static_cast<float>(p->age) / static_cast<float>(p->lifetime);
      p->alpha = d < 1.0f ? (1.0f - d) * t->alphastart + d * t->alphamiddle
                          : (2.0f - d) * t->alphamiddle + (d - 1.0f) * t->alphaend;
    } else {
      p->alpha = t->alphamiddle;
    }
  }
}

void HandleStreams(int index, RParticleSystem* s) {
  for (int32_t e = 0; e < s->emittersCount; ++e) {
    const RParticleEmitter* emitter = s->emitters[e];
    if (emitter != nullptr && emitter->created && emitter->number != 0)
      ParticleSystem_Emitter_Burst(index, e, emitter->parttype, emitter->number);
  }
}

}  // namespace

void ParticleSystem_Update(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (s == nullptr) return;
  MakePendingSpawns(index, s);
  HandleLife(index, s);
  HandleMotion(s);
  HandleShape(s);
  HandleStreams(index, s);
}

void ParticleSystem_UpdateAll() {
  ProfileNode node(6, 11);
  for (int32_t i = 0; i < pscount; ++i) {
    const RParticleSystem* s = partsystems[i];
    if (s != nullptr && s->automaticupdate) ParticleSystem_Update(i);
  }
}

float ParticleTri(float v) { return v <= 2.0f ? v - 1.0f : 3.0f - v; }
