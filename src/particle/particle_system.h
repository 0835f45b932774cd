#pragma once
// Particle systems: each owns its live particles (oldest first) and its emitters, kept by index in a table
// that takes the first empty slot and never shrinks. With the layer model of rooms a system is drawn as an
// element of a room layer; its depth and layer decide which.
#include <cstdint>

#include "particle/particle_type.h"

struct RParticleEmitter {
  bool created;  // in use
  int32_t number;  // stream count per step, 0 for no stream
  float xmin, xmax, ymin, ymax;
  int32_t posdistr;  // ps_distr_*
  int32_t shape;     // ps_shape_*
  int32_t parttype;  // stream type
};

// A spawn of a particle born in the current update, made at the start of the next one.
struct RParticleSpawn {
  int32_t type;
  int32_t count;
  float x, y;
};

struct RParticleSystem {
  int32_t maxparticles;       // slot capacity
  RParticle** particles;      // slots; those past the live count may hold stale records
  int32_t particlesCount;     // live particles
  int32_t emittersCount;      // emitter slots
  RParticleEmitter** emitters;
  int32_t emittersCount2;     // a second copy, always equal to emittersCount
  bool oldtonew;              // draw order
  float depth;
  float xdraw, ydraw;         // drawing offset
  bool automaticupdate;
  bool automaticdraw;
  int32_t m_elementID;        // layer element, -1 none
  int32_t m_origLayerID;      // layer, -1 none
  bool m_volatile;            // destroyed at room end
  // Spawns deferred from the last update (see ParticleSystem_Update).
  RParticleSpawn* pendingSpawns;
  int32_t pendingCount;
  int32_t pendingCapacity;
};

// The system table and its length.
extern RParticleSystem** partsystems;
extern int32_t pscount;

// The system at a valid index, else null.
RParticleSystem* ParticleSystem_Get(int index);
int ParticleSystem_Create(int layerID, bool persistent);
bool ParticleSystem_Exists(int index);
void ParticleSystem_Clear(int index);
void ParticleSystem_Destroy(int index);
void ParticleSystem_DestroyAll();
int ParticleSystem_GetLayer(int index);
void ParticleSystem_Layer(int index, int layerID);
void ParticleSystem_DrawOrder(int index, bool oldtonew);
void ParticleSystem_Depth(int index, float depth);
void ParticleSystem_Position(int index, float x, float y);
void ParticleSystem_AutomaticUpdate(int index, bool on);
void ParticleSystem_AutomaticDraw(int index, bool on);
void ParticleSystem_Particles_Clear(int index);
int ParticleSystem_Particles_Count(int index);

// One step of the system, whatever its automatic update switch: particles age, die and spawn, move, change
// size, colour and alpha; then the emitters' streams burst.
void ParticleSystem_Update(int index);

// Makes the slot array hold at least `slots` slots (new slots empty). False, after one line on the debug
// console naming `caller`, when the size does not fit the 32-bit capacity or the allocator refuses it; the
// array is then unchanged.
bool ParticleSystem_Reserve(RParticleSystem* system, int64_t slots, const char* caller);
