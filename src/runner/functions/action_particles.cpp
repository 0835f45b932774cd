/*
 * Backs the particle actions with one particle system, created at first need, and fixed arrays of
 * type and emitter slots that hold ids, -1 when empty. Type actions create a slot's type on first
 * use. Emitters are made only by PartEmitCreate, and burst or stream report an error for an empty
 * emitter slot. A slot index outside 0 to kSlots - 1 makes an action do nothing. Reset and
 * PartSystCreate forget the slots, while PartSystDestroy drops only the system id. Action_Effect
 * forwards to Effect_Create.
 */
#include "runner/functions/action_particles.h"

#include <algorithm>
#include <iterator>

#include "code/error.h"
#include "particle/particle_effects.h"
#include "particle/particle_emitter.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"

namespace Function_Action {
// -1 until an action first needs the system.
int32_t part_syst = -1;
int32_t part_type[kSlots];
int32_t part_emit[kSlots];

// Only the ids are dropped; the types and emitters they named are not destroyed here.
void ForgetSlots() {
  std::fill(std::begin(part_type), std::end(part_type), -1);
  std::fill(std::begin(part_emit), std::end(part_emit), -1);
}

void Reset() {
  part_syst = -1;
  ForgetSlots();
}

namespace {
bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }

void EnsureSystem() {
  // Created once with (-1, true); later calls reuse the id.
  if (part_syst == -1) part_syst = ParticleSystem_Create(-1, true);
}

// The slot's type for a type operation: the system exists first, and an empty slot gets a new type; -1 for
// an index outside the slots.
int TypeForAction(int slot) {
  if (!IsSlot(slot)) return -1;
  EnsureSystem();
  // Because the type is created on first use, any type action (colour, life, speed) can come
  // before the shape.
  if (part_type[slot] == -1) part_type[slot] = ParticleType_Create();
  return part_type[slot];
}

// The emitter of an emitter slot for a burst or stream; -1 after the report while the slot is empty, and for
// an index outside the slots.
int CreatedEmitter(int slot) {
  if (!IsSlot(slot)) return -1;
  EnsureSystem();
  if (part_emit[slot] == -1) {
    // An empty emitter slot is reported rather than filled, unlike a type slot.
    Error_Show_Action("The particle emitter must first be created.", false);
    return -1;
  }
  return part_emit[slot];
}
}  // namespace

// The slots are forgotten without destroying their types; clearing the system ends its emitters.
void PartSystCreate(float depth) {
  EnsureSystem();
  ParticleSystem_Clear(part_syst);
  ParticleSystem_Depth(part_syst, depth);
  ForgetSlots();
}

void PartSystDestroy() {
  // The id is reset afterwards, so a second call finds -1 and destroys nothing.
  if (part_syst != -1) ParticleSystem_Destroy(part_syst);
  part_syst = -1;
}

void PartSystClear() {
  // Never creates a system just to clear it.
  if (part_syst != -1) ParticleSystem_Particles_Clear(part_syst);
}

void PartTypeCreateOld(int slot, int shape, float sizeMin, float sizeMax, int colour1, int colour2) {
  const int type = TypeForAction(slot);
  if (type == -1) return;
  ParticleType_Shape(type, shape);
  ParticleType_Size(type, sizeMin, sizeMax, 0.0f, 0.0f);
  ParticleType_Color2(type, colour1, colour2);
}

void PartTypeCreate(int slot, int shape, int sprite, float sizeMin, float sizeMax, float sizeIncrease) {
  const int type = TypeForAction(slot);
  if (type == -1) return;
  ParticleType_Shape(type, shape);
  ParticleType_Sprite(type, sprite, true, false, false);
  ParticleType_Size(type, sizeMin, sizeMax, sizeIncrease, 0.0f);
}

void PartTypeColor(int slot, int kind, int colour1, int colour2, float alpha1, float alpha2) {
  const int type = TypeForAction(slot);
  if (type == -1) return;
  // Kind 0 uses ParticleType_Color_Mix and any other value ParticleType_Color2; alpha is set
  // either way.
  if (kind == 0)
    ParticleType_Color_Mix(type, colour1, colour2);
  else
    ParticleType_Color2(type, colour1, colour2);
  ParticleType_Alpha2(type, alpha1, alpha2);
}

void PartTypeLife(int slot, int minimum, int maximum) {
  const int type = TypeForAction(slot);
  if (type != -1) ParticleType_Life(type, minimum, maximum);
}

void PartTypeSpeed(int slot, float speedMin, float speedMax, float directionMin, float directionMax,
                   float friction) {
  const int type = TypeForAction(slot);
  if (type == -1) return;
  // Friction is passed negated as the third argument: 0.1 becomes -0.1.
  ParticleType_Speed(type, speedMin, speedMax, -friction, 0.0f);
  ParticleType_Direction(type, directionMin, directionMax, 0.0f, 0.0f);
}

void PartTypeGravity(int slot, float amount, float direction) {
  const int type = TypeForAction(slot);
  if (type != -1) ParticleType_Gravity(type, amount, direction);
}

void PartTypeSecondary(int slot, int stepSlot, int stepCount, int deathSlot, int deathCount) {
  // Both referenced slots are checked before the type is created, so a bad reference adds no type.
  // Their ids are passed as stored, -1 for an empty slot.
  if (!IsSlot(stepSlot) || !IsSlot(deathSlot)) return;
  const int type = TypeForAction(slot);
  if (type == -1) return;
  ParticleType_Step(type, stepCount, part_type[stepSlot]);
  ParticleType_Death(type, deathCount, part_type[deathSlot]);
}

void PartEmitCreate(int slot, int shape, float xmin, float xmax, float ymin, float ymax) {
  if (!IsSlot(slot)) return;
  EnsureSystem();
  // An existing emitter is reused; the region, with linear distribution, is set again on every
  // call.
  if (part_emit[slot] == -1) part_emit[slot] = ParticleSystem_Emitter_Create(part_syst);
  ParticleSystem_Emitter_Region(part_syst, part_emit[slot], shape, ps_distr_linear, xmin, xmax, ymin, ymax);
}

void PartEmitDestroy(int slot) {
  if (!IsSlot(slot)) return;
  // The system is ensured even when the slot turns out empty, so this action can create it.
  EnsureSystem();
  if (part_emit[slot] == -1) return;
  ParticleSystem_Emitter_Destroy(part_syst, part_emit[slot]);
  part_emit[slot] = -1;
}

void PartEmitBurst(int slot, int typeSlot, int count) {
  // The type slot is checked before CreatedEmitter, so an out-of-range type slot ends the action
  // without the empty-emitter report. The type id is passed as stored, -1 when the slot is empty.
  if (!IsSlot(typeSlot)) return;
  const int emitter = CreatedEmitter(slot);
  if (emitter != -1) ParticleSystem_Emitter_Burst(part_syst, emitter, part_type[typeSlot], count);
}

void PartEmitStream(int slot, int typeSlot, int count) {
  if (!IsSlot(typeSlot)) return;
  const int emitter = CreatedEmitter(slot);
  if (emitter != -1) ParticleSystem_Emitter_Stream(part_syst, emitter, part_type[typeSlot], count);
}
}  // namespace Function_Action

// Passes every argument through unchanged.
void Action_Effect(bool below, int kind, int size, uint32_t colour, float x, float y) {
  Effect_Create(below, kind, size, colour, x, y);
}
