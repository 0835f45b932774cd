#pragma once
// The script functions of the physics world, fixture definitions, bodies and joints. Each handler checks its
// preconditions in a fixed order, reports misuse as a non-fatal runtime error and then returns without
// effect; pixel arguments are multiplied by the current room's world scale and degrees turned into radians.
#include <cstdint>

#include "code/function_table.h"

class CInstance;

// The messages the handlers report.
inline constexpr const char* kPhysicsNoRoom = "No room is available to create a physics world for";
inline constexpr const char* kPhysicsNoWorld =
    "The current room does not have a physics world representation";
inline constexpr const char* kPhysicsNoFixture = "The physics fixture does not exist";
inline constexpr const char* kPhysicsNoBody =
    "The instance does not have an associated physics representation";
inline constexpr const char* kPhysicsBind =
    "Cannot bind a fixture if no physics world exists for the current room";
inline constexpr const char* kPhysicsNoJoint = "A joint does not exist";

// The instance a joint function's instance argument names: -1 the caller, -2 the other instance, below
// 100000 the first instance in that object's own list, else the instance with that id; null when none.
CInstance* PhysicsFunctionInstance(int32_t id, CInstance* self, CInstance* other);

// Binds the fixture definition to every live instance the target names (the other instance is the caller
// too) with the offset in pixels: the fixture index of the last binding, or -1 when nothing was bound or the
// fixture or the world is missing (reported).
int32_t Command_PhysicsBindFixture(CInstance* self, int32_t fixture, int32_t target, float offsetX,
                                   float offsetY);

MX_BUILTIN(F_PhysicsCreateWorld);
MX_BUILTIN(F_PhysicsSetGravity);
MX_BUILTIN(F_PhysicsSetUpdateSpeed);
MX_BUILTIN(F_PhysicsSetUpdateIterations);
MX_BUILTIN(F_PhysicsDebugRenderAll);
MX_BUILTIN(F_PhysicsPause);

MX_BUILTIN(F_PhysicsCreateFixture);
MX_BUILTIN(F_PhysicsFixtureSetKinematic);
MX_BUILTIN(F_PhysicsFixtureSetAwake);
MX_BUILTIN(F_PhysicsFixtureSetDensity);
MX_BUILTIN(F_PhysicsFixtureSetRestitution);
MX_BUILTIN(F_PhysicsFixtureSetFriction);
MX_BUILTIN(F_PhysicsFixtureSetCollisionGroup);
MX_BUILTIN(F_PhysicsFixtureSetSensor);
MX_BUILTIN(F_PhysicsFixtureLinearDamping);
MX_BUILTIN(F_PhysicsFixtureAngularDamping);
MX_BUILTIN(F_PhysicsFixtureSetCircleShape);
MX_BUILTIN(F_PhysicsFixtureSetBoxShape);
MX_BUILTIN(F_PhysicsFixtureSetEdgeShape);
MX_BUILTIN(F_PhysicsFixtureSetPolygonShape);
MX_BUILTIN(F_PhysicsFixtureSetChainShape);
MX_BUILTIN(F_PhysicsFixtureAddShapePoint);
MX_BUILTIN(F_PhysicsBindFixture);
MX_BUILTIN(F_PhysicsBindFixtureExt);
MX_BUILTIN(F_PhysicsDeleteFixture);

MX_BUILTIN(F_PhysicsApplyForce);
MX_BUILTIN(F_PhysicsApplyImpulse);
MX_BUILTIN(F_PhysicsApplyAngularImpulse);
MX_BUILTIN(F_PhysicsApplyLocalForce);
MX_BUILTIN(F_PhysicsApplyLocalImpulse);
MX_BUILTIN(F_PhysicsApplyTorque);
MX_BUILTIN(F_PhysicsSetMass);
MX_BUILTIN(F_PhysicsDebugRender);
MX_BUILTIN(F_PhysicsTestOverlap);
MX_BUILTIN(F_PhysicsRemoveFixture);
MX_BUILTIN(F_PhysicsGetFriction);
MX_BUILTIN(F_PhysicsGetDensity);
MX_BUILTIN(F_PhysicsGetRestitution);
MX_BUILTIN(F_PhysicsSetFriction);
MX_BUILTIN(F_PhysicsSetDensity);
MX_BUILTIN(F_PhysicsSetRestitution);

MX_BUILTIN(F_PhysicsCreateDistanceJoint);
MX_BUILTIN(F_PhysicsCreateRopeJoint);
MX_BUILTIN(F_PhysicsCreateRevoluteJoint);
MX_BUILTIN(F_PhysicsCreatePrismaticJoint);
MX_BUILTIN(F_PhysicsCreatePulleyJoint);
MX_BUILTIN(F_PhysicsCreateWheelJoint);
MX_BUILTIN(F_PhysicsCreateGearJoint);
MX_BUILTIN(F_PhysicsCreateWeldJoint);
MX_BUILTIN(F_PhysicsCreateFrictionJoint);
MX_BUILTIN(F_PhysicsJointEnableMotor);
MX_BUILTIN(F_PhysicsJointGetValue);
MX_BUILTIN(F_PhysicsJointSetValue);
MX_BUILTIN(F_PhysicsDeleteJoint);
