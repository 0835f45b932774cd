/*
 * Implements the script-facing physics builtins for the world, fixture definitions, body forces
 * and materials, and joints. Builtins look up what they need through the Require helpers, which
 * report a fixed error and return null. In that case the builtin does nothing further, or leaves
 * its default result. Lengths from scripts are in pixels and are multiplied by the world's
 * pixel-to-metre scale before they reach the library; some angles are multiplied by kDegToRad.
 * Instances are named by id through PhysicsFunctionInstance or iterated with WithObjIterator. All
 * joint creators but the gear joint share one macro that checks both instances and then the world.
 */
#include "physics/physics_functions.h"

#include <cstdio>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/timing.h"
#include "physics/physics_debug_render.h"
#include "physics/physics_fixture.h"
#include "physics/physics_joint.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/instance/with_iterator.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"

namespace {
constexpr float kDegToRad = 0.017453292f;

void Report(const char* message) { Error_Show_Action(message, false); }

// Returns null silently when there is no room or no world; the Require helpers do the reporting.
CPhysicsWorld* RoomWorld() { return Run_Room != nullptr ? Run_Room->m_pPhysicsWorld : nullptr; }

// The current room's world, or null after reporting the missing room or world in that order.
CPhysicsWorld* RequireRoomWorld() {
  // A missing room is reported on its own, without a second report of the missing world.
  if (Run_Room == nullptr) {
    Report(kPhysicsNoRoom);
    return nullptr;
  }
  if (Run_Room->m_pPhysicsWorld == nullptr) Report(kPhysicsNoWorld);
  return Run_Room->m_pPhysicsWorld;
}

// Reports the missing world even when the room itself is missing.
CPhysicsWorld* RequireWorld() {
  CPhysicsWorld* world = RoomWorld();
  if (world == nullptr) Report(kPhysicsNoWorld);
  return world;
}

CPhysicsFixture* RequireFixture(int argc, RValue* args) {
  // Every fixture builtin takes the fixture id as argument 0.
  CPhysicsFixture* fixture = CPhysicsFixtureFactory::FindFixture(ArgInt32(argc, args, 0));
  if (fixture == nullptr) Report(kPhysicsNoFixture);
  return fixture;
}

CPhysicsObject* RequireBody(CInstance* self) {
  // A null self counts as an instance without a body.
  CPhysicsObject* body = self != nullptr ? self->m_pPhysicsObject : nullptr;
  if (body == nullptr) Report(kPhysicsNoBody);
  return body;
}

// The calling instance's body and the world, reported in that order.
bool RequireBodyAndWorld(CInstance* self, CPhysicsObject*& body, CPhysicsWorld*& world) {
  // The body is checked first, so a missing body suppresses any report about the world.
  body = RequireBody(self);
  if (body == nullptr) return false;
  world = RequireWorld();
  return world != nullptr;
}

// Without a world, the scale is 1 and values pass unchanged.
float Scale() {
  CPhysicsWorld* world = RoomWorld();
  return world != nullptr ? world->m_pixelToMetreScale : 1.0f;
}

// The two instances of a joint function with their bodies, checked in order: each instance found, both
// with a body (the function's own text when the room has a world), then the world.
struct JointPair {
  // These are the two instances' bodies and, once RequireJointWorld succeeds, the room's world.
  CPhysicsObject* a = nullptr;
  CPhysicsObject* b = nullptr;
  CPhysicsWorld* world = nullptr;
};

bool FindJointInstances(CInstance* self, CInstance* other, int argc, RValue* args, const char* bodyText,
                        JointPair& pair) {
  // The instance ids are arguments 0 and 1. The first one that cannot be found stops the search,
  // and its id is named in the message.
  CInstance* found[2] = {};
  for (int i = 0; i < 2; ++i) {
    const int32_t id = ArgInt32(argc, args, i);
    found[i] = PhysicsFunctionInstance(id, self, other);
    if (found[i] == nullptr) {
      char message[256];
      std::snprintf(message, sizeof message, "Unable to find instance: %d", id);
      Report(message);
      return false;
    }
  }
  pair.a = found[0]->m_pPhysicsObject;
  pair.b = found[1]->m_pPhysicsObject;
  if (pair.a == nullptr || pair.b == nullptr) {
    // When there is no world at all, that is reported instead of the function's own body text.
    Report(RoomWorld() != nullptr ? bodyText : kPhysicsNoWorld);
    return false;
  }
  return true;
}

// The world is checked only after both instances and their bodies.
bool RequireJointWorld(JointPair& pair) {
  pair.world = RequireWorld();
  return pair.world != nullptr;
}

CPhysicsJoint* RequireJoint(int32_t id) {
  // The joint id is looked up as unsigned.
  CPhysicsJoint* joint = CPhysicsJointFactory::FindJoint(static_cast<uint32_t>(id));
  if (joint == nullptr) Report(kPhysicsNoJoint);
  return joint;
}

// This text is shared by the pulley, wheel, weld and friction joint builtins.
constexpr const char* kPulleyBody =
    "physics_joint_pulley_create: An instance does not have an associated physics representation";
}  // namespace

// Resolves −1 to self, −2 to other, and any other negative id to null. An id below 100000 is
// looked up as an object index and gives that object's first instance, or null. Any larger id is
// looked up as an instance id.
CInstance* PhysicsFunctionInstance(int32_t id, CInstance* self, CInstance* other) {
  if (id == -1) return self;
  if (id == -2) return other;
  if (id < 0) return nullptr;
  if (id < 100000) {
    CObjectTW* object = g_ObjectHash.Find(id);
    return object != nullptr && object->m_Instances.m_pFirst != nullptr ? object->m_Instances.m_pFirst->m_pObj
                                                                        : nullptr;
  }
  return CInstance::ms_ID2Instance.Find(id);
}

// Binds the fixture to each active instance that target matches. It returns the index of the last
// binding, or −1 if none was made. Offsets are passed on as given.
int32_t Command_PhysicsBindFixture(CInstance* self, int32_t fixtureId, int32_t target, float offsetX,
                                   float offsetY) {
  CPhysicsFixture* fixture = CPhysicsFixtureFactory::FindFixture(fixtureId);
  if (fixture == nullptr) {
    Report(kPhysicsNoFixture);
    return -1;
  }
  CPhysicsWorld* world = RoomWorld();
  if (world == nullptr) {
    Report(kPhysicsBind);
    return -1;
  }
  int32_t index = -1;
  for (WithObjIterator it(target, self, self, false); *it != nullptr; it.Next()) {
    CInstance* inst = *it;
    // Inactive instances are skipped and do not change the returned index.
    if (!inst->IsActive()) continue;
    index = world->CreateBody(fixture, inst, offsetX, offsetY);
  }
  return index;
}

// World.

MX_BUILTIN(F_PhysicsCreateWorld) {
  // The room is checked before the scale argument is read.
  if (Run_Room == nullptr) {
    Report(kPhysicsNoRoom);
    return;
  }
  const float scale = ArgFloat(argc, args, 0);
  if (!CPhysicsWorld::Check(CPhysicsWorld::ValidScale(scale), L"World scale must be a finite number above 0"))
    return;
  // When g_isVorn is set, the update rate is the game timer's frames per second; otherwise it is
  // the room speed.
  const int speed = g_isVorn ? static_cast<int>(g_GameTimer.GetFPS()) : Run_Room->m_speed;
  // A second call reuses the room's world and replaces only its scale and update rate.
  if (CPhysicsWorld* world = Run_Room->m_pPhysicsWorld; world != nullptr) {
    world->m_pixelToMetreScale = scale;
    world->m_updateRate = speed;
  } else {
    Run_Room->m_pPhysicsWorld = new CPhysicsWorld(scale, speed);
  }
}

MX_BUILTIN(F_PhysicsSetGravity) {
  // Gravity is passed on without the pixel scale.
  if (CPhysicsWorld* world = RequireRoomWorld())
    world->SetGravity(ArgFloat(argc, args, 0), ArgFloat(argc, args, 1));
}

MX_BUILTIN(F_PhysicsSetUpdateSpeed) {
  // The rate is stored without a range check, as are the iterations below.
  if (CPhysicsWorld* world = RequireRoomWorld()) world->m_updateRate = ArgInt32(argc, args, 0);
}

MX_BUILTIN(F_PhysicsSetUpdateIterations) {
  if (CPhysicsWorld* world = RequireRoomWorld()) world->m_iterations = ArgInt32(argc, args, 0);
}

MX_BUILTIN(F_PhysicsDebugRenderAll) {
  // The integer argument is passed on as unsigned bit flags.
  if (CPhysicsWorld* world = RequireWorld()) world->DebugRender(static_cast<unsigned>(ArgInt32(argc, args, 0)));
}

MX_BUILTIN(F_PhysicsPause) {
  // This builtin reports its own text rather than the shared message for a missing world.
  CPhysicsWorld* world = RoomWorld();
  if (world == nullptr) {
    Report("physics_pause_enable() The current room does not have a physics world representation");
    return;
  }
  world->m_paused = ArgBool(argc, args, 0);
}

// Fixture definitions.

MX_BUILTIN(F_PhysicsCreateFixture) { Result_SetReal(result, CPhysicsFixtureFactory::CreateFixture()->m_id); }

MX_BUILTIN(F_PhysicsFixtureSetKinematic) {
  // This always sets the fixture kinematic; no argument is read.
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->m_kinematic = true;
}

MX_BUILTIN(F_PhysicsFixtureSetAwake) {
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->m_awake = ArgBool(argc, args, 1);
}

MX_BUILTIN(F_PhysicsFixtureSetDensity) {
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->m_def.density = ArgFloat(argc, args, 1);
}

MX_BUILTIN(F_PhysicsFixtureSetRestitution) {
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->m_def.restitution = ArgFloat(argc, args, 1);
}

MX_BUILTIN(F_PhysicsFixtureSetFriction) {
  if (CPhysicsFixture* f = RequireFixture(argc, args)) {
    const float friction = ArgFloat(argc, args, 1);
    // A negative friction is stored as 0, so −0.5 becomes 0.
    f->m_def.friction = friction < 0.0f ? 0.0f : friction;
  }
}

MX_BUILTIN(F_PhysicsFixtureSetCollisionGroup) {
  // Only the low 16 bits are kept, read as signed: 65535 gives −1, and −3 stays −3.
  if (CPhysicsFixture* f = RequireFixture(argc, args))
    f->m_filter.group = static_cast<int16_t>(static_cast<uint16_t>(ArgInt32(argc, args, 1) & 0xFFFF));
}

MX_BUILTIN(F_PhysicsFixtureSetSensor) {
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->m_def.isSensor = ArgBool(argc, args, 1);
}

MX_BUILTIN(F_PhysicsFixtureLinearDamping) {
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->m_linearDamping = ArgFloat(argc, args, 1);
}

MX_BUILTIN(F_PhysicsFixtureAngularDamping) {
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->m_angularDamping = ArgFloat(argc, args, 1);
}

MX_BUILTIN(F_PhysicsFixtureSetCircleShape) {
  CPhysicsFixture* f = RequireFixture(argc, args);
  // The world is required so that Scale returns its real factor rather than 1.
  if (f == nullptr || RequireWorld() == nullptr) return;
  f->SetCircleShape(ArgFloat(argc, args, 1) * Scale());
}

MX_BUILTIN(F_PhysicsFixtureSetBoxShape) {
  CPhysicsFixture* f = RequireFixture(argc, args);
  if (f == nullptr || RequireWorld() == nullptr) return;
  const float s = Scale();
  // The arguments are half sizes in pixels; at a scale of 0.1, 16 pixels becomes 1.6 metres.
  f->SetBoxShape(ArgFloat(argc, args, 1) * s, ArgFloat(argc, args, 2) * s);
}

MX_BUILTIN(F_PhysicsFixtureSetEdgeShape) {
  CPhysicsFixture* f = RequireFixture(argc, args);
  if (f == nullptr || RequireWorld() == nullptr) return;
  const float s = Scale();
  f->SetEdgeShape(ArgFloat(argc, args, 1) * s, ArgFloat(argc, args, 2) * s, ArgFloat(argc, args, 3) * s,
                  ArgFloat(argc, args, 4) * s);
}

MX_BUILTIN(F_PhysicsFixtureSetPolygonShape) {
  // Polygon and chain setters take no lengths, so they need no world.
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->SetPolygonShape();
}

MX_BUILTIN(F_PhysicsFixtureSetChainShape) {
  if (CPhysicsFixture* f = RequireFixture(argc, args)) f->SetChainShape(ArgBool(argc, args, 1));
}

MX_BUILTIN(F_PhysicsFixtureAddShapePoint) {
  CPhysicsFixture* f = RequireFixture(argc, args);
  if (f == nullptr || RequireWorld() == nullptr) return;
  const float s = Scale();
  // One message covers every refusal; a chain always accepts, and only polygons or other shapes
  // can fail.
  if (!f->AddShapePoint(ArgFloat(argc, args, 1) * s, ArgFloat(argc, args, 2) * s))
    Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

MX_BUILTIN(F_PhysicsBindFixture) {
  // The plain form binds with a zero offset.
  Result_SetReal(result,
                 Command_PhysicsBindFixture(self, ArgInt32(argc, args, 0), ArgInt32(argc, args, 1), 0, 0));
}

MX_BUILTIN(F_PhysicsBindFixtureExt) {
  Result_SetReal(result, Command_PhysicsBindFixture(self, ArgInt32(argc, args, 0), ArgInt32(argc, args, 1),
                                                    ArgFloat(argc, args, 2), ArgFloat(argc, args, 3)));
}

// The result is ignored, so an unknown id is passed over without a report.
MX_BUILTIN(F_PhysicsDeleteFixture) { CPhysicsFixtureFactory::DestroyFixture(ArgInt32(argc, args, 0)); }

// Bodies: the calling instance's.

namespace {
// Reads (x, y) in pixels and the vector, and calls the operation with the point in metres.
template <typename Apply>
void ApplyAtPoint(CInstance* self, int argc, RValue* args, Apply apply) {
  // Only the point is scaled to metres; the vector in arguments 2 and 3 is passed as given.
  CPhysicsObject* body = nullptr;
  CPhysicsWorld* world = nullptr;
  if (!RequireBodyAndWorld(self, body, world)) return;
  const float s = world->m_pixelToMetreScale;
  apply(body, ArgFloat(argc, args, 0) * s, ArgFloat(argc, args, 1) * s, ArgFloat(argc, args, 2),
        ArgFloat(argc, args, 3));
}
}  // namespace

MX_BUILTIN(F_PhysicsApplyForce) {
  ApplyAtPoint(self, argc, args,
               [](CPhysicsObject* b, float x, float y, float u, float v) { b->ApplyForce(x, y, u, v); });
}

MX_BUILTIN(F_PhysicsApplyImpulse) {
  ApplyAtPoint(self, argc, args,
               [](CPhysicsObject* b, float x, float y, float u, float v) { b->ApplyImpulse(x, y, u, v); });
}

MX_BUILTIN(F_PhysicsApplyLocalForce) {
  ApplyAtPoint(self, argc, args,
               [](CPhysicsObject* b, float x, float y, float u, float v) { b->ApplyLocalForce(x, y, u, v); });
}

MX_BUILTIN(F_PhysicsApplyLocalImpulse) {
  ApplyAtPoint(self, argc, args, [](CPhysicsObject* b, float x, float y, float u, float v) {
    b->ApplyLocalImpulse(x, y, u, v);
  });
}

MX_BUILTIN(F_PhysicsApplyAngularImpulse) {
  CPhysicsObject* body = nullptr;
  CPhysicsWorld* world = nullptr;
  // Requires the world as well as the body, although no scale is applied.
  if (RequireBodyAndWorld(self, body, world)) body->ApplyAngularImpulse(ArgFloat(argc, args, 0));
}

MX_BUILTIN(F_PhysicsApplyTorque) {
  // Needs only the body; a missing world is not checked here.
  if (CPhysicsObject* body = RequireBody(self)) body->ApplyTorque(ArgFloat(argc, args, 0));
}

MX_BUILTIN(F_PhysicsSetMass) {
  CPhysicsObject* body = nullptr;
  CPhysicsWorld* world = nullptr;
  if (!RequireBodyAndWorld(self, body, world)) return;
  const float s = world->m_pixelToMetreScale;
  // Only the two middle arguments, a position, are scaled; arguments 0 and 3 pass as given.
  body->SetMass(ArgFloat(argc, args, 0), ArgFloat(argc, args, 1) * s, ArgFloat(argc, args, 2) * s,
                ArgFloat(argc, args, 3));
}

MX_BUILTIN(F_PhysicsDebugRender) {
  CPhysicsWorld* world = RequireWorld();
  // A missing body or self is skipped silently; only a missing world is reported.
  if (world == nullptr || self == nullptr || self->m_pPhysicsObject == nullptr) return;
  // The inverse scale maps metres back to pixels: a scale of 0.1 gives 10.
  const float k = 1.0f / world->m_pixelToMetreScale;
  self->m_pPhysicsObject->DebugRenderShapes(k);
  self->m_pPhysicsObject->DebugRenderJoints(k);
}

MX_BUILTIN(F_PhysicsTestOverlap) {
  // The result is 0 unless an overlap is found, including when the body or world checks fail.
  Result_SetReal(result, 0);
  CPhysicsObject* body = nullptr;
  CPhysicsWorld* world = nullptr;
  if (!RequireBodyAndWorld(self, body, world)) return;
  const float s = world->m_pixelToMetreScale;
  const float x = ArgFloat(argc, args, 0) * s, y = ArgFloat(argc, args, 1) * s;
  const float angle = ArgFloat(argc, args, 2) * kDegToRad;
  // The first active instance that overlaps sets 1 and ends the search.
  for (WithObjIterator it(ArgInt32(argc, args, 3), self, other, false); *it != nullptr; it.Next()) {
    CInstance* inst = *it;
    if (!inst->IsActive()) continue;
    if (world->TestOverlap(self, inst, x, y, angle)) {
      Result_SetReal(result, 1);
      return;
    }
  }
}

MX_BUILTIN(F_PhysicsRemoveFixture) {
  // The result stays −1 when there is no world or no matched active instance has a body. Otherwise
  // it is the last such body's outcome.
  Result_SetReal(result, -1);
  if (RoomWorld() == nullptr) {
    Report(kPhysicsBind);
    return;
  }
  const int32_t index = ArgInt32(argc, args, 1);
  for (WithObjIterator it(ArgInt32(argc, args, 0), self, other, false); *it != nullptr; it.Next()) {
    CInstance* inst = *it;
    if (!inst->IsActive() || inst->m_pPhysicsObject == nullptr) continue;
    Result_SetReal(result, inst->m_pPhysicsObject->RemoveFixture(index) ? 1 : 0);
  }
}

namespace {
template <typename Get>
void GetMaterial(RValue& result, CInstance* self, int argc, RValue* args, Get get) {
  // Getters return −1 when there is no body; the fixture index is argument 0.
  Result_SetReal(result, -1);
  if (CPhysicsObject* body = RequireBody(self)) Result_SetReal(result, get(body, ArgInt32(argc, args, 0)));
}
template <typename Set>
void SetMaterial(RValue& result, CInstance* self, int argc, RValue* args, Set set) {
  // Setters always leave 0 as the result; the value is argument 1.
  Result_SetReal(result, 0);
  if (CPhysicsObject* body = RequireBody(self)) set(body, ArgInt32(argc, args, 0), ArgFloat(argc, args, 1));
}
}  // namespace

MX_BUILTIN(F_PhysicsGetFriction) {
  GetMaterial(result, self, argc, args, [](CPhysicsObject* b, int32_t i) { return b->GetFriction(i); });
}
MX_BUILTIN(F_PhysicsGetDensity) {
  GetMaterial(result, self, argc, args, [](CPhysicsObject* b, int32_t i) { return b->GetDensity(i); });
}
MX_BUILTIN(F_PhysicsGetRestitution) {
  GetMaterial(result, self, argc, args, [](CPhysicsObject* b, int32_t i) { return b->GetRestitution(i); });
}
MX_BUILTIN(F_PhysicsSetFriction) {
  // As with fixture definitions, a negative friction becomes 0.
  SetMaterial(result, self, argc, args,
              [](CPhysicsObject* b, int32_t i, float v) { b->SetFriction(i, v < 0.0f ? 0.0f : v); });
}
MX_BUILTIN(F_PhysicsSetDensity) {
  SetMaterial(result, self, argc, args, [](CPhysicsObject* b, int32_t i, float v) { b->SetDensity(i, v); });
}
MX_BUILTIN(F_PhysicsSetRestitution) {
  SetMaterial(result, self, argc, args,
              [](CPhysicsObject* b, int32_t i, float v) { b->SetRestitution(i, v); });
}

// Joints: result -1 unless one is made.

namespace {
// Reads the arguments after the two instances: reals from index 2.
float F(int argc, RValue* args, int i) { return ArgFloat(argc, args, i); }
bool B(int argc, RValue* args, int i) { return ArgBool(argc, args, i); }
}  // namespace

// The result is −1 first, then the instances, their bodies and the world are checked in that order
// before the world creates the joint.
#define MX_PHYSICS_JOINT(handler, bodyText, call)                                                   \
  MX_BUILTIN(handler) {                                                                             \
    Result_SetReal(result, -1);                                                                     \
    JointPair p;                                                                                    \
    if (!FindJointInstances(self, other, argc, args, bodyText, p) || !RequireJointWorld(p)) return; \
    Result_SetReal(result, p.world->call);                                                          \
  }

// Each joint creator passes its arguments from index 2 on as given, without pixel scaling. Only
// the revolute joint multiplies arguments 4 and 5 by kDegToRad.
MX_PHYSICS_JOINT(
    F_PhysicsCreateDistanceJoint,
    "physics_joint_distance_create: An instance does not have an associated physics representation",
    CreateDistanceJoint(p.a, p.b, F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), F(argc, args, 5),
                        B(argc, args, 6)))
MX_PHYSICS_JOINT(
    F_PhysicsCreateRopeJoint,
    "physics_rope_distance_create: An instance does not have an associated physics representation",
    CreateRopeJoint(p.a, p.b, F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), F(argc, args, 5),
                    F(argc, args, 6), B(argc, args, 7)))
MX_PHYSICS_JOINT(
    F_PhysicsCreateRevoluteJoint,
    "physics_joint_revolute_create: An instance does not have an associated physics representation",
    CreateRevoluteJoint(p.a, p.b, F(argc, args, 2), F(argc, args, 3), F(argc, args, 4) * kDegToRad,
                        F(argc, args, 5) * kDegToRad, B(argc, args, 6), F(argc, args, 7), F(argc, args, 8),
                        B(argc, args, 9), B(argc, args, 10)))
MX_PHYSICS_JOINT(
    F_PhysicsCreatePrismaticJoint,
    "physics_joint_prismatic_create: An instance does not have an associated physics representation",
    CreatePrismaticJoint(p.a, p.b, F(argc, args, 2), F(argc, args, 3), F(argc, args, 4), F(argc, args, 5),
                         F(argc, args, 6), F(argc, args, 7), B(argc, args, 8), F(argc, args, 9),
                         F(argc, args, 10), B(argc, args, 11), B(argc, args, 12)))
MX_PHYSICS_JOINT(F_PhysicsCreatePulleyJoint, kPulleyBody,
                 CreatePulleyJoint(p.a, p.b, F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                                   F(argc, args, 5), F(argc, args, 6), F(argc, args, 7), F(argc, args, 8),
                                   F(argc, args, 9), F(argc, args, 10), B(argc, args, 11)))
MX_PHYSICS_JOINT(F_PhysicsCreateWheelJoint, kPulleyBody,
                 CreateWheelJoint(p.a, p.b, F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                                  F(argc, args, 5), B(argc, args, 6), F(argc, args, 7), F(argc, args, 8),
                                  F(argc, args, 9), F(argc, args, 10), B(argc, args, 11)))
MX_PHYSICS_JOINT(F_PhysicsCreateWeldJoint, kPulleyBody,
                 CreateWeldJoint(p.a, p.b, F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                                 F(argc, args, 5), F(argc, args, 6), B(argc, args, 7)))
MX_PHYSICS_JOINT(F_PhysicsCreateFrictionJoint, kPulleyBody,
                 CreateFrictionJoint(p.a, p.b, F(argc, args, 2), F(argc, args, 3), F(argc, args, 4),
                                     F(argc, args, 5), B(argc, args, 6)))
#undef MX_PHYSICS_JOINT

MX_BUILTIN(F_PhysicsCreateGearJoint) {
  Result_SetReal(result, -1);
  JointPair p;
  if (!FindJointInstances(
          self, other, argc, args,
          "physics_joint_gear_create: An instance does not have an associated physics representation", p))
    return;
  // The two joints in arguments 2 and 3 are checked after the instances and before the world;
  // argument 4 is passed on as given.
  CPhysicsJoint* first = RequireJoint(ArgInt32(argc, args, 2));
  if (first == nullptr) return;
  CPhysicsJoint* second = RequireJoint(ArgInt32(argc, args, 3));
  if (second == nullptr || !RequireJointWorld(p)) return;
  Result_SetReal(result, p.world->CreateGearJoint(first, second, F(argc, args, 4)));
}

MX_BUILTIN(F_PhysicsJointEnableMotor) {
  // A missing joint is reported, and nothing else happens.
  if (CPhysicsJoint* joint = RequireJoint(ArgInt32(argc, args, 0)))
    joint->EnableMotor(ArgBool(argc, args, 1));
}

MX_BUILTIN(F_PhysicsJointGetValue) {
  // Argument 1 selects which value is read; the result is left untouched when the joint is
  // missing.
  if (CPhysicsJoint* joint = RequireJoint(ArgInt32(argc, args, 0)))
    Result_SetReal(result, joint->GetValue(ArgInt32(argc, args, 1)));
}

MX_BUILTIN(F_PhysicsJointSetValue) {
  if (CPhysicsJoint* joint = RequireJoint(ArgInt32(argc, args, 0)))
    joint->SetValue(ArgInt32(argc, args, 1), ArgFloat(argc, args, 2));
}

MX_BUILTIN(F_PhysicsDeleteJoint) {
  // Deleting a joint requires the world; the id is passed to it unchecked.
  if (CPhysicsWorld* world = RequireWorld()) world->DeleteJoint(ArgInt32(argc, args, 0));
}
