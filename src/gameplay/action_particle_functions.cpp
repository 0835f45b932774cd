// The particle actions: their arguments handed to the private particle system's operations
// (runner/functions/action_particles.h).
#include "code/builtin_args.h"
#include "gameplay/action_functions.h"
#include "runner/functions/action_particles.h"

namespace fa = Function_Action;

// Each particle built-in reads its arguments by position and passes them unchanged, in the same
// order, to the matching Function_Action operation. No slot or range is checked here.
MX_BUILTIN(F_ActionPartSystCreate) { fa::PartSystCreate(ArgFloat(argc, args, 0)); }
MX_BUILTIN(F_ActionPartSystDestroy) { fa::PartSystDestroy(); }
MX_BUILTIN(F_ActionPartSystClear) { fa::PartSystClear(); }

// Arguments: slot, shape, minimum and maximum, then two colours as integers.
MX_BUILTIN(F_ActionPartTypeCreateOld) {
  const int slot = ArgInt32(argc, args, 0), shape = ArgInt32(argc, args, 1);
  const float minimum = ArgFloat(argc, args, 2), maximum = ArgFloat(argc, args, 3);
  const int colour1 = ArgInt32(argc, args, 4), colour2 = ArgInt32(argc, args, 5);
  fa::PartTypeCreateOld(slot, shape, minimum, maximum, colour1, colour2);
}

// The sprite index is the third argument, between the shape and the minimum.
MX_BUILTIN(F_ActionPartTypeCreate) {
  const int slot = ArgInt32(argc, args, 0), shape = ArgInt32(argc, args, 1), sprite = ArgInt32(argc, args, 2);
  const float minimum = ArgFloat(argc, args, 3), maximum = ArgFloat(argc, args, 4);
  const float increase = ArgFloat(argc, args, 5);
  fa::PartTypeCreate(slot, shape, sprite, minimum, maximum, increase);
}

// The kind and both colour and alpha pairs are passed on without interpretation.
MX_BUILTIN(F_ActionPartTypeColor) {
  const int slot = ArgInt32(argc, args, 0), kind = ArgInt32(argc, args, 1);
  const int colour1 = ArgInt32(argc, args, 2), colour2 = ArgInt32(argc, args, 3);
  const float alpha1 = ArgFloat(argc, args, 4), alpha2 = ArgFloat(argc, args, 5);
  fa::PartTypeColor(slot, kind, colour1, colour2, alpha1, alpha2);
}

// Life bounds are read as integers, not floats.
MX_BUILTIN(F_ActionPartTypeLife) {
  const int slot = ArgInt32(argc, args, 0), minimum = ArgInt32(argc, args, 1), maximum = ArgInt32(argc, args, 2);
  fa::PartTypeLife(slot, minimum, maximum);
}

// Arguments: a speed range, then a direction range, then friction.
MX_BUILTIN(F_ActionPartTypeSpeed) {
  const int slot = ArgInt32(argc, args, 0);
  const float speedMin = ArgFloat(argc, args, 1), speedMax = ArgFloat(argc, args, 2);
  const float directionMin = ArgFloat(argc, args, 3), directionMax = ArgFloat(argc, args, 4);
  const float friction = ArgFloat(argc, args, 5);
  fa::PartTypeSpeed(slot, speedMin, speedMax, directionMin, directionMax, friction);
}

// Amount comes before direction here, the reverse of action_set_gravity's order.
MX_BUILTIN(F_ActionPartTypeGravity) {
  const int slot = ArgInt32(argc, args, 0);
  const float amount = ArgFloat(argc, args, 1), direction = ArgFloat(argc, args, 2);
  fa::PartTypeGravity(slot, amount, direction);
}

// Two slot-and-count pairs: the first for each step, the second for death.
MX_BUILTIN(F_ActionPartTypeSecondary) {
  const int slot = ArgInt32(argc, args, 0);
  const int stepSlot = ArgInt32(argc, args, 1), stepCount = ArgInt32(argc, args, 2);
  const int deathSlot = ArgInt32(argc, args, 3), deathCount = ArgInt32(argc, args, 4);
  fa::PartTypeSecondary(slot, stepSlot, stepCount, deathSlot, deathCount);
}

// The region is given as an x range followed by a y range.
MX_BUILTIN(F_ActionPartEmitCreate) {
  const int slot = ArgInt32(argc, args, 0), shape = ArgInt32(argc, args, 1);
  const float xmin = ArgFloat(argc, args, 2), xmax = ArgFloat(argc, args, 3);
  const float ymin = ArgFloat(argc, args, 4), ymax = ArgFloat(argc, args, 5);
  fa::PartEmitCreate(slot, shape, xmin, xmax, ymin, ymax);
}

MX_BUILTIN(F_ActionPartEmitDestroy) { fa::PartEmitDestroy(ArgInt32(argc, args, 0)); }

// Burst and stream take the same three integers: emitter slot, type slot and count.
MX_BUILTIN(F_ActionPartEmitBurst) {
  const int slot = ArgInt32(argc, args, 0), typeSlot = ArgInt32(argc, args, 1), count = ArgInt32(argc, args, 2);
  fa::PartEmitBurst(slot, typeSlot, count);
}

MX_BUILTIN(F_ActionPartEmitStream) {
  const int slot = ArgInt32(argc, args, 0), typeSlot = ArgInt32(argc, args, 1), count = ArgInt32(argc, args, 2);
  fa::PartEmitStream(slot, typeSlot, count);
}
