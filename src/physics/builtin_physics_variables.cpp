// Built-in instance variables of the instance's physics body. Positions and velocities are converted between
// metres and pixels with the room's physics world scale (metres per pixel).
#include "physics/builtin_physics_variables.h"

#include <cmath>
#include <iterator>

#include "code/error.h"
#include "code/math_constants.h"
#include "core/timing.h"
#include "core/variable_builtin.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "runner/instance/builtin_instance_access.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"

namespace {
// Null when no room is running or the room has no physics world. Scale and PixelsPerStep read the
// world without checking it, so they may only run inside getters and setters that pass needsWorld
// as true.
CPhysicsWorld* World() { return Run_Room != nullptr ? Run_Room->m_pPhysicsWorld : nullptr; }

// The body of the instance when it has one and, where the world is needed, the room has a world.
b2Body* BodyOf(CInstance* self, bool needsWorld) {
  // A null result from AsInstance gives null, as does an instance without a physics object, or a
  // missing world when needsWorld is set; the getters then answer undefined.
  CInstance* inst = AsInstance(self);
  if (inst == nullptr || inst->m_pPhysicsObject == nullptr || (needsWorld && World() == nullptr)) return nullptr;
  return inst->m_pPhysicsObject->m_pBody;
}

// Steps per second: the game timer's rate in the newer engine mode, else the room speed.
double StepsPerSecond() { return g_isVorn ? g_GameTimer.GetFPS() : (Run_Room != nullptr ? Run_Room->m_speed : 0); }

// A velocity component in pixels per step: divided by the scale in single precision, then by the steps per
// second (in double precision in the newer engine mode).
double PixelsPerStep(float metresPerSecond) {
  // Body velocities are in metres per second, so dividing by metres per pixel gives pixels per
  // second: 3 m/s at a scale of 0.1 is 30 pixels per second, which at 60 steps per second is 0.5
  // pixels per step.
  float pixels = metresPerSecond / World()->m_pixelToMetreScale;
  // In the newer mode the quotient is taken in double.
  if (g_isVorn) return pixels / StepsPerSecond();
  // Otherwise the rate is narrowed to float first, so the division happens in float and is only
  // widened on return.
  return pixels / static_cast<float>(StepsPerSecond());
}

// A physics getter: undefined when the body (or the world) is missing.
template <typename Read>
bool GetPhysics(CInstance* self, RValue* out, bool needsWorld, Read read) {
  b2Body* body = BodyOf(self, needsWorld);
  // A missing body is not an error for a getter: the result becomes undefined and true still
  // reports the read as handled.
  if (body == nullptr) {
    SetUndefinedResult(out);
    return true;
  }
  // read may return float or double; the value is stored as a real, and ResultReal's return
  // becomes the getter's.
  return ResultReal(out, read(body));
}

// A physics setter: the checks first; nothing is set when one fails.
template <typename Write>
bool SetPhysics(CInstance* self, RValue* value, bool needsWorld, Write write) {
  // A body is always demanded here, and the world only when needsWorld is set. When the check
  // fails it has already raised the error, so write is never called.
  if (CheckPhysicsError(self, true, needsWorld)) return false;
  CInstance* inst = AsInstance(self);
  // After the check, inst and its physics object are both non-null, so the object, its body and
  // the assigned value as a number go to write together.
  write(inst->m_pPhysicsObject, inst->m_pPhysicsObject->m_pBody, AssignedNumber(value));
  return true;
}

// Metres per pixel: pixels times this give metres, and metres divided by it give pixels, so 50
// pixels at 0.1 is 5 m.
float Scale() { return World()->m_pixelToMetreScale; }

// A contact of the collision being reported: the coordinate when the world has one, the result untouched
// when it has none, undefined without a world.
template <typename Query>
bool GetContact(CInstance* self, int i, RValue* out, Query query, bool wantX) {
  CPhysicsWorld* world = World();
  if (world == nullptr) {
    SetUndefinedResult(out);
    return true;
  }
  float x = 0.0f, y = 0.0f;
  // query is a member pointer on the world that fills both coordinates of contact i in one call;
  // wantX picks which one becomes the result, so the X and Y variables each run the whole query.
  if ((world->*query)(self, i, x, y)) SetRealResult(out, wantX ? x : y);
  return true;
}
}  // namespace

bool CheckPhysicsError(CInstance* self, bool needsBody, bool needsWorld) {
  // The world is checked first, so with no world the room message is raised even when the instance
  // also has no body.
  if (needsWorld && World() == nullptr) {
    QJError("Can not set any physics properties as physics has not been in this room.");
    return true;
  }
  CInstance* inst = AsInstance(self);
  if (needsBody && (inst == nullptr || inst->m_pPhysicsObject == nullptr)) {
    char const* name = "<undefined>";
    // The object's name is used only when the instance, its object and the name pointer all exist;
    // otherwise the message says <undefined>.
    if (inst != nullptr && inst->m_pObject != nullptr && inst->m_pObject->m_pName != nullptr) name = inst->m_pObject->m_pName;
    QJError("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
            name);
    return true;
  }
  return false;
}

MX_GETVAR(GV_PhysicsAngle) {
  (void)arrayIndex;
  // Box2D keeps the angle in radians, so the getter multiplies it into degrees; the setter passes
  // the number as given to SetRotation.
  return GetPhysics(self, out, false, [](b2Body* b) { return b->GetAngle() * kRadToDegF; });
}
MX_SETVAR(SV_PhysicsAngle) {
  (void)arrayIndex;
  // Goes through the physics object rather than the body, and needs no world because no scale is
  // involved.
  return SetPhysics(self, value, false, [](CPhysicsObject* p, b2Body*, double n) { p->SetRotation(static_cast<float>(n)); });
}
MX_GETVAR(GV_PhysicsPositionX) {
  (void)arrayIndex;
  // The body position is in metres; dividing by the scale gives pixels, so 5 m at 0.1 reads as 50.
  return GetPhysics(self, out, true, [](b2Body* b) { return b->GetPosition().x / Scale(); });
}
MX_SETVAR(SV_PhysicsPositionX) {
  (void)arrayIndex;
  return SetPhysics(self, value, true, [](CPhysicsObject* p, b2Body* b, double n) {
    // Only x changes: 200 pixels at 0.1 becomes 20 m, and the body's current y, already in metres,
    // is passed back unchanged.
    p->SetPosition(static_cast<float>(n) * Scale(), b->GetPosition().y);
  });
}
MX_GETVAR(GV_PhysicsPositionY) {
  (void)arrayIndex;
  return GetPhysics(self, out, true, [](b2Body* b) { return b->GetPosition().y / Scale(); });
}
MX_SETVAR(SV_PhysicsPositionY) {
  (void)arrayIndex;
  return SetPhysics(self, value, true, [](CPhysicsObject* p, b2Body* b, double n) {
    // Mirrors the x setter: y is scaled to metres and the current x is kept.
    p->SetPosition(b->GetPosition().x, static_cast<float>(n) * Scale());
  });
}
MX_GETVAR(GV_PhysicsAngularVelocity) {
  (void)arrayIndex;
  // Reported in degrees per second, converted from Box2D's radians.
  return GetPhysics(self, out, false, [](b2Body* b) { return b->GetAngularVelocity() * kRadToDegF; });
}
MX_SETVAR(SV_PhysicsAngularVelocity) {
  (void)arrayIndex;
  // The number goes to the physics object unconverted.
  return SetPhysics(self, value, false,
                    [](CPhysicsObject* p, b2Body*, double n) { p->SetAngularVelocity(static_cast<float>(n)); });
}
MX_GETVAR(GV_PhysicsLinearVelocityX) {
  (void)arrayIndex;
  // Metres per second over the scale gives pixels per second: 2 m/s at 0.1 reads as 20.
  return GetPhysics(self, out, true, [](b2Body* b) { return b->GetLinearVelocity().x / Scale(); });
}
MX_SETVAR(SV_PhysicsLinearVelocityX) {
  (void)arrayIndex;
  return SetPhysics(self, value, true, [](CPhysicsObject* p, b2Body* b, double n) {
    // Only x is replaced, scaled to metres per second; the current y component is passed back as
    // is.
    p->SetLinearVelocity(static_cast<float>(n) * Scale(), b->GetLinearVelocity().y);
  });
}
MX_GETVAR(GV_PhysicsLinearVelocityY) {
  (void)arrayIndex;
  return GetPhysics(self, out, true, [](b2Body* b) { return b->GetLinearVelocity().y / Scale(); });
}
MX_SETVAR(SV_PhysicsLinearVelocityY) {
  (void)arrayIndex;
  return SetPhysics(self, value, true, [](CPhysicsObject* p, b2Body* b, double n) {
    p->SetLinearVelocity(b->GetLinearVelocity().x, static_cast<float>(n) * Scale());
  });
}
MX_GETVAR(GV_PhysicsSpeedX) {
  (void)arrayIndex;
  // Unlike phy_linear_velocity_x, this is per step rather than per second, through PixelsPerStep.
  return GetPhysics(self, out, true, [](b2Body* b) { return PixelsPerStep(b->GetLinearVelocity().x); });
}
MX_SETVAR(SV_PhysicsSpeedX) {
  (void)arrayIndex;
  return SetPhysics(self, value, true, [](CPhysicsObject* p, b2Body* b, double n) {
    // This is the inverse of PixelsPerStep, computed in double and narrowed once: 0.5 pixels per
    // step at 0.1 and 60 steps per second gives 3 m/s.
    p->SetLinearVelocity(static_cast<float>(n * Scale() * StepsPerSecond()), b->GetLinearVelocity().y);
  });
}
MX_GETVAR(GV_PhysicsSpeedY) {
  (void)arrayIndex;
  return GetPhysics(self, out, true, [](b2Body* b) { return PixelsPerStep(b->GetLinearVelocity().y); });
}
MX_SETVAR(SV_PhysicsSpeedY) {
  (void)arrayIndex;
  return SetPhysics(self, value, true, [](CPhysicsObject* p, b2Body* b, double n) {
    p->SetLinearVelocity(b->GetLinearVelocity().x, static_cast<float>(n * Scale() * StepsPerSecond()));
  });
}
MX_GETVAR(GV_PhysicsAngularDamping) {
  (void)arrayIndex;
  // Damping has no unit conversion in either direction.
  return GetPhysics(self, out, false, [](b2Body* b) { return b->GetAngularDamping(); });
}
MX_SETVAR(SV_PhysicsAngularDamping) {
  (void)arrayIndex;
  return SetPhysics(self, value, false, [](CPhysicsObject*, b2Body* b, double n) { b->SetAngularDamping(static_cast<float>(n)); });
}
MX_GETVAR(GV_PhysicsLinearDamping) {
  (void)arrayIndex;
  return GetPhysics(self, out, false, [](b2Body* b) { return b->GetLinearDamping(); });
}
MX_SETVAR(SV_PhysicsLinearDamping) {
  (void)arrayIndex;
  return SetPhysics(self, value, false, [](CPhysicsObject*, b2Body* b, double n) { b->SetLinearDamping(static_cast<float>(n)); });
}
MX_GETVAR(GV_PhysicsBullet) {
  (void)arrayIndex;
  // Booleans read as 1 or 0.
  return GetPhysics(self, out, false, [](b2Body* b) { return b->IsBullet() ? 1.0 : 0.0; });
}
MX_SETVAR(SV_PhysicsBullet) {
  (void)arrayIndex;
  // Any number above 0.5 turns bullet mode on, so 0.6 enables it and 0.5 disables it.
  return SetPhysics(self, value, false, [](CPhysicsObject*, b2Body* b, double n) { b->SetBullet(n > 0.5); });
}
MX_GETVAR(GV_PhysicsFixedRotation) {
  (void)arrayIndex;
  return GetPhysics(self, out, false, [](b2Body* b) { return b->IsFixedRotation() ? 1.0 : 0.0; });
}
MX_SETVAR(SV_PhysicsFixedRotation) {
  (void)arrayIndex;
  return SetPhysics(self, value, false, [](CPhysicsObject*, b2Body* b, double n) { b->SetFixedRotation(n > 0.5); });
}
MX_GETVAR(GV_PhysicsActive) {
  (void)arrayIndex;
  // phy_active mirrors Box2D's enabled flag, and its setter uses the same 0.5 threshold.
  return GetPhysics(self, out, false, [](b2Body* b) { return b->IsEnabled() ? 1.0 : 0.0; });
}
MX_SETVAR(SV_PhysicsActive) {
  (void)arrayIndex;
  return SetPhysics(self, value, false, [](CPhysicsObject*, b2Body* b, double n) { b->SetEnabled(n > 0.5); });
}
MX_GETVAR(GV_PhysicsMass) {
  (void)arrayIndex;
  // Mass as Box2D reports it, without pixel conversion.
  return GetPhysics(self, out, false, [](b2Body* b) { return b->GetMass(); });
}
// Box2D's inertia is already about the body origin: the centre's inertia plus mass x |local centre|^2.
MX_GETVAR(GV_PhysicsInertia) {
  (void)arrayIndex;
  return GetPhysics(self, out, false, [](b2Body* b) { return b->GetInertia(); });
}
MX_GETVAR(GV_PhysicsCOM_X) {
  (void)arrayIndex;
  // The world centre of mass in metres, converted to pixels like the position.
  return GetPhysics(self, out, true, [](b2Body* b) { return b->GetWorldCenter().x / Scale(); });
}
MX_GETVAR(GV_PhysicsCOM_Y) {
  (void)arrayIndex;
  return GetPhysics(self, out, true, [](b2Body* b) { return b->GetWorldCenter().y / Scale(); });
}
MX_GETVAR(GV_PhysicsSpeed) {
  (void)arrayIndex;
  return GetPhysics(self, out, true, [](b2Body* b) {
    float x = static_cast<float>(PixelsPerStep(b->GetLinearVelocity().x));
    float y = static_cast<float>(PixelsPerStep(b->GetLinearVelocity().y));
    // Each component is narrowed to float before squaring; components of 3 and 4 pixels per step
    // give 5. A still body returns 0 without calling sqrt.
    return x == 0.0f && y == 0.0f ? 0.0f : std::sqrt(x * x + y * y);
  });
}
MX_GETVAR(GV_PhysicsBodyDynamic) {
  (void)arrayIndex;
  // Static bodies read 0 from both phy_dynamic and phy_kinematic.
  return GetPhysics(self, out, false, [](b2Body* b) { return b->GetType() == b2_dynamicBody ? 1.0 : 0.0; });
}
MX_GETVAR(GV_PhysicsBodyKinematic) {
  (void)arrayIndex;
  return GetPhysics(self, out, false, [](b2Body* b) { return b->GetType() == b2_kinematicBody ? 1.0 : 0.0; });
}
MX_GETVAR(GV_PhysicsBodySleeping) {
  (void)arrayIndex;
  // The inverse of IsAwake: an awake body reads 0.
  return GetPhysics(self, out, false, [](b2Body* b) { return b->IsAwake() ? 0.0 : 1.0; });
}
MX_GETVAR(GV_PhysicsPositionXPrevious) {
  (void)arrayIndex;
  // BodyOf also requires the world, so Scale below has a world to read.
  if (BodyOf(self, true) == nullptr) {
    SetUndefinedResult(out);
    return true;
  }
  // m_prevX is treated as metres, like the body position, and converted to pixels.
  return ResultReal(out, self->m_pPhysicsObject->m_prevX / Scale());
}
MX_GETVAR(GV_PhysicsPositionYPrevious) {
  (void)arrayIndex;
  if (BodyOf(self, true) == nullptr) {
    SetUndefinedResult(out);
    return true;
  }
  return ResultReal(out, self->m_pPhysicsObject->m_prevY / Scale());
}
MX_GETVAR(GV_PhysicsCollisionPointCount) {
  (void)arrayIndex;
  // Only the world is needed, not a body.
  CPhysicsWorld* world = World();
  if (world == nullptr) {
    SetUndefinedResult(out);
    return true;
  }
  // The count of contact points in the collision currently being reported for this instance.
  return ResultReal(out, world->GetCurrentContactPointCount(AsInstance(self)));
}
MX_GETVAR(GV_PhysicsCollisionPositionX) {
  // arrayIndex picks which contact point is read.
  return GetContact(AsInstance(self), arrayIndex, out, &CPhysicsWorld::GetCurrentContactPosition, true);
}
MX_GETVAR(GV_PhysicsCollisionPositionY) {
  return GetContact(AsInstance(self), arrayIndex, out, &CPhysicsWorld::GetCurrentContactPosition, false);
}
MX_GETVAR(GV_PhysicsCollisionNormalX) {
  // The same path as the position variables, with the normal query in place of the position query.
  return GetContact(AsInstance(self), arrayIndex, out, &CPhysicsWorld::GetCurrentContactNormal, true);
}
MX_GETVAR(GV_PhysicsCollisionNormalY) {
  return GetContact(AsInstance(self), arrayIndex, out, &CPhysicsWorld::GetCurrentContactNormal, false);
}

namespace {
// Each row pairs a script name with its getter and setter; rows with a null setter have no write
// path provided here.
const BuiltinVariableProvision kPhysicsVariables[] = {
    {"phy_rotation", GV_PhysicsAngle, SV_PhysicsAngle},
    {"phy_position_x", GV_PhysicsPositionX, SV_PhysicsPositionX},
    {"phy_position_y", GV_PhysicsPositionY, SV_PhysicsPositionY},
    {"phy_angular_velocity", GV_PhysicsAngularVelocity, SV_PhysicsAngularVelocity},
    {"phy_linear_velocity_x", GV_PhysicsLinearVelocityX, SV_PhysicsLinearVelocityX},
    {"phy_linear_velocity_y", GV_PhysicsLinearVelocityY, SV_PhysicsLinearVelocityY},
    {"phy_speed_x", GV_PhysicsSpeedX, SV_PhysicsSpeedX},
    {"phy_speed_y", GV_PhysicsSpeedY, SV_PhysicsSpeedY},
    {"phy_angular_damping", GV_PhysicsAngularDamping, SV_PhysicsAngularDamping},
    {"phy_linear_damping", GV_PhysicsLinearDamping, SV_PhysicsLinearDamping},
    {"phy_bullet", GV_PhysicsBullet, SV_PhysicsBullet},
    {"phy_fixed_rotation", GV_PhysicsFixedRotation, SV_PhysicsFixedRotation},
    {"phy_active", GV_PhysicsActive, SV_PhysicsActive},
    {"phy_mass", GV_PhysicsMass, nullptr},
    {"phy_inertia", GV_PhysicsInertia, nullptr},
    {"phy_com_x", GV_PhysicsCOM_X, nullptr},
    {"phy_com_y", GV_PhysicsCOM_Y, nullptr},
    {"phy_speed", GV_PhysicsSpeed, nullptr},
    {"phy_dynamic", GV_PhysicsBodyDynamic, nullptr},
    {"phy_kinematic", GV_PhysicsBodyKinematic, nullptr},
    {"phy_sleeping", GV_PhysicsBodySleeping, nullptr},
    {"phy_position_xprevious", GV_PhysicsPositionXPrevious, nullptr},
    {"phy_position_yprevious", GV_PhysicsPositionYPrevious, nullptr},
    {"phy_collision_points", GV_PhysicsCollisionPointCount, nullptr},
    {"phy_collision_x", GV_PhysicsCollisionPositionX, nullptr},
    {"phy_collision_y", GV_PhysicsCollisionPositionY, nullptr},
    {"phy_col_normal_x", GV_PhysicsCollisionNormalX, nullptr},
    {"phy_col_normal_y", GV_PhysicsCollisionNormalY, nullptr},
};
}  // namespace

void Physics_ProvideBuiltinVariables() {
  // The count comes from the array itself, so adding a row needs no other change.
  Variable_BuiltIn_ProvideRows(kPhysicsVariables, static_cast<int>(std::size(kPhysicsVariables)));
}
