// The particle actions: one private particle system with 16 type slots and 16 emitter slots
// (Function_Action), made on first use. A type slot gets a new particle type when a type action finds it
// empty; an emitter slot gets an emitter from action_partemit_create. A slot index outside 0 to 15 names no
// slot, and the action is then ignored.
#include "code/builtin_args.h"
#include "code/error.h"
#include "gameplay/action_functions.h"
#include "particle/particle_emitter.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"

namespace {
using Function_Action::kSlots;
using Function_Action::part_emit;
using Function_Action::part_syst;
using Function_Action::part_type;

bool IsSlot(int slot) { return slot >= 0 && slot < kSlots; }

// Makes the action system exist.
void EnsureSystem() {
  if (part_syst == -1) part_syst = ParticleSystem_Create(-1, true);
}

// The particle type of a type slot, made when the slot is empty.
int TypeOfSlot(int slot) {
  if (part_type[slot] == -1) part_type[slot] = ParticleType_Create();
  return part_type[slot];
}

// The slot's type for a type action: the system exists first; -1 for an index outside the slots.
int TypeForAction(int slot) {
  if (!IsSlot(slot)) return -1;
  EnsureSystem();
  return TypeOfSlot(slot);
}

// The emitter of an emitter slot for a burst or stream: "The particle emitter must first be created." while
// the slot is empty; -1 then, and for an index outside the slots.
int CreatedEmitter(int slot) {
  if (!IsSlot(slot)) return -1;
  EnsureSystem();
  if (part_emit[slot] == -1) {
    Error_Show_Action("The particle emitter must first be created.", false);
    return -1;
  }
  return part_emit[slot];
}
}  // namespace

// --- The system ---

// The slots are forgotten without destroying their types; clearing the system ends its emitters.
MX_BUILTIN(F_ActionPartSystCreate) {
  const float depth = ArgFloat(argc, args, 0);
  EnsureSystem();
  ParticleSystem_Clear(part_syst);
  ParticleSystem_Depth(part_syst, depth);
  Function_Action::ForgetSlots();
}

MX_BUILTIN(F_ActionPartSystDestroy) {
  if (part_syst != -1) ParticleSystem_Destroy(part_syst);
  part_syst = -1;
}

MX_BUILTIN(F_ActionPartSystClear) {
  if (part_syst != -1) ParticleSystem_Particles_Clear(part_syst);
}

// --- Types ---

MX_BUILTIN(F_ActionPartTypeCreateOld) {
  const int slot = ArgInt32(argc, args, 0), shape = ArgInt32(argc, args, 1);
  const float minimum = ArgFloat(argc, args, 2), maximum = ArgFloat(argc, args, 3);
  const int colour1 = ArgInt32(argc, args, 4), colour2 = ArgInt32(argc, args, 5);
  const int type = TypeForAction(slot);
  if (type == -1) return;
  ParticleType_Shape(type, shape);
  ParticleType_Size(type, minimum, maximum, 0.0f, 0.0f);
  ParticleType_Color2(type, colour1, colour2);
}

// An animated sprite, neither stretched nor started at a random frame.
MX_BUILTIN(F_ActionPartTypeCreate) {
  const int slot = ArgInt32(argc, args, 0), shape = ArgInt32(argc, args, 1), sprite = ArgInt32(argc, args, 2);
  const float minimum = ArgFloat(argc, args, 3), maximum = ArgFloat(argc, args, 4);
  const float increase = ArgFloat(argc, args, 5);
  const int type = TypeForAction(slot);
  if (type == -1) return;
  ParticleType_Shape(type, shape);
  ParticleType_Sprite(type, sprite, true, false, false);
  ParticleType_Size(type, minimum, maximum, increase, 0.0f);
}

// Kind 0 mixes the two colours at random; any other kind changes from the first to the second.
MX_BUILTIN(F_ActionPartTypeColor) {
  const int slot = ArgInt32(argc, args, 0), kind = ArgInt32(argc, args, 1);
  const int colour1 = ArgInt32(argc, args, 2), colour2 = ArgInt32(argc, args, 3);
  const float alpha1 = ArgFloat(argc, args, 4), alpha2 = ArgFloat(argc, args, 5);
  const int type = TypeForAction(slot);
  if (type == -1) return;
  if (kind == 0)
    ParticleType_Color_Mix(type, colour1, colour2);
  else
    ParticleType_Color2(type, colour1, colour2);
  ParticleType_Alpha2(type, alpha1, alpha2);
}

MX_BUILTIN(F_ActionPartTypeLife) {
  const int slot = ArgInt32(argc, args, 0), minimum = ArgInt32(argc, args, 1), maximum = ArgInt32(argc, args, 2);
  const int type = TypeForAction(slot);
  if (type != -1) ParticleType_Life(type, minimum, maximum);
}

// Friction slows the speed: its increase is -friction.
MX_BUILTIN(F_ActionPartTypeSpeed) {
  const int slot = ArgInt32(argc, args, 0);
  const float speedMin = ArgFloat(argc, args, 1), speedMax = ArgFloat(argc, args, 2);
  const float directionMin = ArgFloat(argc, args, 3), directionMax = ArgFloat(argc, args, 4);
  const float friction = ArgFloat(argc, args, 5);
  const int type = TypeForAction(slot);
  if (type == -1) return;
  ParticleType_Speed(type, speedMin, speedMax, -friction, 0.0f);
  ParticleType_Direction(type, directionMin, directionMax, 0.0f, 0.0f);
}

MX_BUILTIN(F_ActionPartTypeGravity) {
  const int slot = ArgInt32(argc, args, 0);
  const float amount = ArgFloat(argc, args, 1), direction = ArgFloat(argc, args, 2);
  const int type = TypeForAction(slot);
  if (type != -1) ParticleType_Gravity(type, amount, direction);
}

// The step and death spawns name type slots; their slots' types (as they stand) are handed on.
MX_BUILTIN(F_ActionPartTypeSecondary) {
  const int slot = ArgInt32(argc, args, 0);
  const int stepSlot = ArgInt32(argc, args, 1), stepCount = ArgInt32(argc, args, 2);
  const int deathSlot = ArgInt32(argc, args, 3), deathCount = ArgInt32(argc, args, 4);
  if (!IsSlot(stepSlot) || !IsSlot(deathSlot)) return;
  const int type = TypeForAction(slot);
  if (type == -1) return;
  ParticleType_Step(type, stepCount, part_type[stepSlot]);
  ParticleType_Death(type, deathCount, part_type[deathSlot]);
}

// --- Emitters ---

// The region with a linear distribution; the slot gets an emitter when it has none.
MX_BUILTIN(F_ActionPartEmitCreate) {
  const int slot = ArgInt32(argc, args, 0), shape = ArgInt32(argc, args, 1);
  const float xmin = ArgFloat(argc, args, 2), xmax = ArgFloat(argc, args, 3);
  const float ymin = ArgFloat(argc, args, 4), ymax = ArgFloat(argc, args, 5);
  if (!IsSlot(slot)) return;
  EnsureSystem();
  if (part_emit[slot] == -1) part_emit[slot] = ParticleSystem_Emitter_Create(part_syst);
  ParticleSystem_Emitter_Region(part_syst, part_emit[slot], shape, ps_distr_linear, xmin, xmax, ymin, ymax);
}

MX_BUILTIN(F_ActionPartEmitDestroy) {
  const int slot = ArgInt32(argc, args, 0);
  if (!IsSlot(slot)) return;
  EnsureSystem();
  if (part_emit[slot] == -1) return;
  ParticleSystem_Emitter_Destroy(part_syst, part_emit[slot]);
  part_emit[slot] = -1;
}

MX_BUILTIN(F_ActionPartEmitBurst) {
  const int slot = ArgInt32(argc, args, 0), typeSlot = ArgInt32(argc, args, 1), count = ArgInt32(argc, args, 2);
  if (!IsSlot(typeSlot)) return;
  const int emitter = CreatedEmitter(slot);
  if (emitter != -1) ParticleSystem_Emitter_Burst(part_syst, emitter, part_type[typeSlot], count);
}

MX_BUILTIN(F_ActionPartEmitStream) {
  const int slot = ArgInt32(argc, args, 0), typeSlot = ArgInt32(argc, args, 1), count = ArgInt32(argc, args, 2);
  if (!IsSlot(typeSlot)) return;
  const int emitter = CreatedEmitter(slot);
  if (emitter != -1) ParticleSystem_Emitter_Stream(part_syst, emitter, part_type[typeSlot], count);
}
