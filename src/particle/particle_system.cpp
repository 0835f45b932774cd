/*
 * Keeps the table of particle systems and each system's settings. Creation takes the first empty
 * slot or grows the table by one, places the layer element before allocating the system, then
 * clears it to defaults and binds the element. Destroying clears and frees a system and empties
 * its slot without shrinking the table. Clearing frees the particle slots and deferred spawns,
 * destroys the emitters and takes the element off its layer. Reserve grows a system's particle
 * slot array on demand.
 */
#include "particle/particle_system.h"

#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "particle/particle_emitter.h"
#include "particle/particle_layers.h"
#include "runner/step/update_active_lists.h"

// Indexed by system id; a null entry is a free slot that ParticleSystem_Create reuses.
RParticleSystem** partsystems = nullptr;
int32_t pscount = 0;

namespace {

// The slot array is one allocator block, whose size the allocator records in 31 bits.
constexpr int64_t kMaxSlotBytes = 0x7FFFFFFF - 64;

// Frees every particle record and the slot array.
void FreeParticles(RParticleSystem* s) {
  // Walks the whole capacity, not only the live count, since slots past the live count may still
  // hold records.
  for (int32_t i = 0; i < s->maxparticles; ++i) MemoryManager::Free(s->particles[i]);
  MemoryManager::Free(s->particles);
  s->particles = nullptr;
  s->maxparticles = 0;
  s->particlesCount = 0;
}

void FreePendingSpawns(RParticleSystem* s) {
  MemoryManager::Free(s->pendingSpawns);
  s->pendingSpawns = nullptr;
  s->pendingCount = s->pendingCapacity = 0;
}

}  // namespace

RParticleSystem* ParticleSystem_Get(int index) {
  if (index < 0 || index >= pscount) return nullptr;
  return partsystems[index];
}

bool ParticleSystem_Exists(int index) { return ParticleSystem_Get(index) != nullptr; }

int ParticleSystem_Create(int layerID, bool persistent) {
  // Stops at the first null slot; index equals pscount when every slot is taken.
  int index = 0;
  while (index < pscount && partsystems[index] != nullptr) ++index;
  if (index == pscount) {
    // A refused table (reported by the manager) keeps the old one: no system is made.
    void* grown = MemoryManager::ReAlloc(
        partsystems, sizeof(RParticleSystem*) * (static_cast<size_t>(pscount) + 1), MX_TAG, true);
    if (grown == nullptr) return -1;
    partsystems = static_cast<RParticleSystem**>(grown);
    // The new slot is nulled at once, so if placement fails below, the grown table keeps it as an
    // empty slot for the next create.
    partsystems[pscount++] = nullptr;
  }
  ParticleElementPlacement placement;
  // Placement comes before allocation, so a missing target room or layer returns -1 without
  // allocating a system.
  if (!ParticleLayers_PlaceNewSystem(layerID, &placement)) return -1;
  auto* s = static_cast<RParticleSystem*>(MemoryManager::Alloc(sizeof(RParticleSystem), MX_TAG, true));
  // Set to none before Clear, which passes the system to ParticleLayers_RemoveElement; the placed
  // element is bound only afterwards, by AdoptPlacement.
  s->m_elementID = -1;
  s->m_origLayerID = -1;
  partsystems[index] = s;
  // Resets the settings to their defaults: old-to-new drawing, depth 0, no offset, automatic
  // update and drawing on.
  ParticleSystem_Clear(index);
  ParticleLayers_AdoptPlacement(index, s, placement, persistent);
  return index;
}

// Resets a system to the state of a new one without freeing it; both ParticleSystem_Create and
// ParticleSystem_Destroy go through it.
void ParticleSystem_Clear(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (s == nullptr) return;
  FreeParticles(s);
  FreePendingSpawns(s);
  ParticleSystem_Emitter_DestroyAll(index);
  s->oldtonew = true;
  s->depth = 0.0f;
  s->xdraw = s->ydraw = 0.0f;
  s->automaticupdate = true;
  s->automaticdraw = true;
  // FINALIZE_Particle_Main sets m_elementID to -1 before calling here, since the layers may be
  // gone by then.
  ParticleLayers_RemoveElement(s);
  s->m_origLayerID = -1;
  s->m_volatile = false;
}

void ParticleSystem_Destroy(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (s == nullptr) return;
  ParticleSystem_Clear(index);
  MemoryManager::Free(s);
  partsystems[index] = nullptr;
}

void ParticleSystem_DestroyAll() {
  // Destroy returns at once for an empty slot; afterwards the table itself is freed and pscount is
  // 0, so the next create starts a fresh table.
  for (int32_t i = 0; i < pscount; ++i) ParticleSystem_Destroy(i);
  MemoryManager::Free(partsystems);
  partsystems = nullptr;
  pscount = 0;
}

int ParticleSystem_GetLayer(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  return s == nullptr ? -1 : s->m_origLayerID;
}

void ParticleSystem_DrawOrder(int index, bool oldtonew) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->oldtonew = oldtonew;
}

void ParticleSystem_Depth(int index, float depth) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (s == nullptr) return;
  s->depth = depth;
  // The depth is only stored and the change queued; ParticleSystem_ChangeDepth applies it after
  // the step pass.
  g_ParticleDepthChange.Add(index);
}

void ParticleSystem_Position(int index, float x, float y) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) {
    s->xdraw = x;
    s->ydraw = y;
  }
}

void ParticleSystem_AutomaticUpdate(int index, bool on) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->automaticupdate = on;
}

void ParticleSystem_AutomaticDraw(int index, bool on) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) s->automaticdraw = on;
}

// Drops every particle and deferred spawn but keeps the emitters and settings, unlike
// ParticleSystem_Clear.
void ParticleSystem_Particles_Clear(int index) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) {
    FreeParticles(s);
    FreePendingSpawns(s);
  }
}

int ParticleSystem_Particles_Count(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  return s == nullptr ? 0 : s->particlesCount;
}

bool ParticleSystem_Reserve(RParticleSystem* system, int64_t slots, const char* caller) {
  // Never shrinks: a request at or below the capacity succeeds and changes nothing.
  if (slots <= system->maxparticles) return true;
  // Both limits are checked before the byte size is multiplied out; with 8-byte pointers the byte
  // bound allows at most 268435447 slots, with 4-byte pointers 536870895.
  if (slots > INT32_MAX || slots > kMaxSlotBytes / static_cast<int64_t>(sizeof(RParticle*))) {
    dbg_csol->Output("%s :: no room for %lld particles\n", caller, static_cast<long long>(slots));
    return false;
  }
  const size_t bytes = sizeof(RParticle*) * static_cast<size_t>(slots);
  auto* grown = static_cast<RParticle**>(MemoryManager::ReAlloc(system->particles, bytes, MX_TAG, true));
  if (grown == nullptr) {
    dbg_csol->Output("%s :: no room for %lld particles\n", caller, static_cast<long long>(slots));
    return false;
  }
  // Only the added slots are zeroed, so each new slot reads null until a particle record is put
  // there.
  std::memset(grown + system->maxparticles, 0,
              sizeof(RParticle*) * static_cast<size_t>(slots - system->maxparticles));
  system->particles = grown;
  // The cast cannot overflow, because slots was checked against INT32_MAX above.
  system->maxparticles = static_cast<int32_t>(slots);
  return true;
}
