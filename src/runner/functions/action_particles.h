#pragma once
// The particle actions' reach into the particle module: one private particle system with 16 type slots and
// 16 emitter slots, made on first use (every operation but destroying and clearing the system makes it
// exist first). A type slot gets a new particle type when a type operation finds it empty; an emitter slot
// gets an emitter from PartEmitCreate. A slot index outside 0 to 15 names no slot, and the operation is then
// ignored.
#include <cstdint>

namespace Function_Action {
constexpr int kSlots = 16;
// The system (-1: none) and the type and emitter of each slot (-1: none).
extern int32_t part_syst;
extern int32_t part_type[kSlots];
extern int32_t part_emit[kSlots];
// Every type and emitter slot back to -1 (what they held is not destroyed).
void ForgetSlots();
// System and every slot back to -1.
void Reset();

// The system cleared, at the depth; the slots forgotten.
void PartSystCreate(float depth);
void PartSystDestroy();
// Removes the system's particles.
void PartSystClear();
void PartTypeCreateOld(int slot, int shape, float sizeMin, float sizeMax, int colour1, int colour2);
// An animated sprite, neither stretched nor started at a random frame.
void PartTypeCreate(int slot, int shape, int sprite, float sizeMin, float sizeMax, float sizeIncrease);
// Kind 0 mixes the two colours at random; any other kind changes from the first to the second.
void PartTypeColor(int slot, int kind, int colour1, int colour2, float alpha1, float alpha2);
void PartTypeLife(int slot, int minimum, int maximum);
// Friction slows the speed: its increase is -friction.
void PartTypeSpeed(int slot, float speedMin, float speedMax, float directionMin, float directionMax,
                   float friction);
void PartTypeGravity(int slot, float amount, float direction);
// The step and death spawns name type slots; their slots' types (as they stand) are handed on.
void PartTypeSecondary(int slot, int stepSlot, int stepCount, int deathSlot, int deathCount);
// The region with a linear distribution; the slot gets an emitter when it has none.
void PartEmitCreate(int slot, int shape, float xmin, float xmax, float ymin, float ymax);
void PartEmitDestroy(int slot);
// "The particle emitter must first be created." while the emitter slot is empty.
void PartEmitBurst(int slot, int typeSlot, int count);
void PartEmitStream(int slot, int typeSlot, int count);
}  // namespace Function_Action

// One built-in effect (kind, size 0 small, 1 medium, 2 large) at the point, behind the instances when below.
void Action_Effect(bool below, int kind, int size, uint32_t colour, float x, float y);
