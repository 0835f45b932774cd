#pragma once
// The 44 script functions of the physics world's soft-body particles. Each first checks that the current room
// has a physics world and otherwise reports its own text ("<name>() The current room does not have a physics
// world representation", some naming another function) and does nothing more. Results start at -1 and are
// replaced only on success; pixel arguments are multiplied by the world scale, degrees turned into radians.
#include "code/function_table.h"

MX_BUILTIN(F_PhysicsCreateParticle);
MX_BUILTIN(F_PhysicsDestroyParticle);
MX_BUILTIN(F_PhysicsDestroyParticleRegionCircle);
MX_BUILTIN(F_PhysicsDestroyParticleRegionBox);
MX_BUILTIN(F_PhysicsDestroyParticleRegionPoly);
MX_BUILTIN(F_PhysicsSetParticleFlags);
MX_BUILTIN(F_PhysicsSetParticleCategoryFlags);
MX_BUILTIN(F_PhysicsDrawParticles);
MX_BUILTIN(F_PhysicsDrawParticlesExt);
MX_BUILTIN(F_PhysicsParticleCount);
MX_BUILTIN(F_PhysicsParticleData);
MX_BUILTIN(F_PhysicsParticleDataParticle);
MX_BUILTIN(F_PhysicsBeginParticleGroup);
MX_BUILTIN(F_PhysicsParticleGroupSetCircle);
MX_BUILTIN(F_PhysicsParticleGroupSetBox);
MX_BUILTIN(F_PhysicsParticleGroupSetPoly);
MX_BUILTIN(F_PhysicsParticleGroupAddPoint);
MX_BUILTIN(F_PhysicsEndParticleGroup);
MX_BUILTIN(F_PhysicsJoinParticleGroups);
MX_BUILTIN(F_PhysicsDeleteParticleGroup);
MX_BUILTIN(F_PhysicsParticleGroupCount);
MX_BUILTIN(F_PhysicsParticleDataGroup);
MX_BUILTIN(F_PhysicsParticleGroupMass);
MX_BUILTIN(F_PhysicsParticleGroupInertia);
MX_BUILTIN(F_PhysicsParticleGroupCentreX);
MX_BUILTIN(F_PhysicsParticleGroupCentreY);
MX_BUILTIN(F_PhysicsParticleGroupVelX);
MX_BUILTIN(F_PhysicsParticleGroupVelY);
MX_BUILTIN(F_PhysicsParticleGroupAngVel);
MX_BUILTIN(F_PhysicsParticleGroupX);
MX_BUILTIN(F_PhysicsParticleGroupY);
MX_BUILTIN(F_PhysicsParticleGroupAngle);
MX_BUILTIN(F_PhysicsSetParticleGroupFlags);
MX_BUILTIN(F_PhysicsGetParticleGroupFlags);
MX_BUILTIN(F_PhysicsParticleMaxCount);
MX_BUILTIN(F_PhysicsParticleRadius);
MX_BUILTIN(F_PhysicsParticleDensity);
MX_BUILTIN(F_PhysicsParticleDamping);
MX_BUILTIN(F_PhysicsParticleGravityScale);
MX_BUILTIN(F_PhysicsParticleSetMaxCount);
MX_BUILTIN(F_PhysicsParticleSetRadius);
MX_BUILTIN(F_PhysicsParticleSetDensity);
MX_BUILTIN(F_PhysicsParticleSetDamping);
MX_BUILTIN(F_PhysicsParticleSetGravityScale);
