#pragma once
// The instance built-in variables of the instance's physics body (phy_*), provided to the built-in variable
// registry before it is filled.
#include "core/builtin_variable_value.h"

// The check of the physics setters: raises the fatal error when the room has no physics world (needsWorld)
// or the instance no body (needsBody); true when it raised one.
bool CheckPhysicsError(CInstance* self, bool needsBody, bool needsWorld);

MX_GETVAR(GV_PhysicsAngle);
MX_GETVAR(GV_PhysicsPositionX);
MX_GETVAR(GV_PhysicsPositionY);
MX_GETVAR(GV_PhysicsAngularVelocity);
MX_GETVAR(GV_PhysicsLinearVelocityX);
MX_GETVAR(GV_PhysicsLinearVelocityY);
MX_GETVAR(GV_PhysicsSpeedX);
MX_GETVAR(GV_PhysicsSpeedY);
MX_GETVAR(GV_PhysicsAngularDamping);
MX_GETVAR(GV_PhysicsLinearDamping);
MX_GETVAR(GV_PhysicsBullet);
MX_GETVAR(GV_PhysicsFixedRotation);
MX_GETVAR(GV_PhysicsActive);
MX_GETVAR(GV_PhysicsMass);
MX_GETVAR(GV_PhysicsInertia);
MX_GETVAR(GV_PhysicsCOM_X);
MX_GETVAR(GV_PhysicsCOM_Y);
MX_GETVAR(GV_PhysicsSpeed);
MX_GETVAR(GV_PhysicsBodyDynamic);
MX_GETVAR(GV_PhysicsBodyKinematic);
MX_GETVAR(GV_PhysicsBodySleeping);
MX_GETVAR(GV_PhysicsPositionXPrevious);
MX_GETVAR(GV_PhysicsPositionYPrevious);
MX_GETVAR(GV_PhysicsCollisionPointCount);
MX_GETVAR(GV_PhysicsCollisionPositionX);
MX_GETVAR(GV_PhysicsCollisionPositionY);
MX_GETVAR(GV_PhysicsCollisionNormalX);
MX_GETVAR(GV_PhysicsCollisionNormalY);

MX_SETVAR(SV_PhysicsAngle);
MX_SETVAR(SV_PhysicsPositionX);
MX_SETVAR(SV_PhysicsPositionY);
MX_SETVAR(SV_PhysicsAngularVelocity);
MX_SETVAR(SV_PhysicsLinearVelocityX);
MX_SETVAR(SV_PhysicsLinearVelocityY);
MX_SETVAR(SV_PhysicsSpeedX);
MX_SETVAR(SV_PhysicsSpeedY);
MX_SETVAR(SV_PhysicsAngularDamping);
MX_SETVAR(SV_PhysicsLinearDamping);
MX_SETVAR(SV_PhysicsBullet);
MX_SETVAR(SV_PhysicsFixedRotation);
MX_SETVAR(SV_PhysicsActive);

// Hands every variable above to the registry (Variable_BuiltIn_Provide).
void Physics_ProvideBuiltinVariables();
