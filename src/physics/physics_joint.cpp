/*
 * Keeps every library joint paired with a numbered CPhysicsJoint wrapper in one static hash, and
 * reads and writes joint values in script units. CreateJoint makes the library joint, stores the
 * new id in its user data and inserts the wrapper. FindJoint(b2Joint*) trusts that id only when
 * the wrapper found points back at the same joint. DestroyJoint first removes gear joints that
 * depend on the joint, then unregisters and deletes the wrapper before the library joint goes.
 * GetValue and SetValue dispatch on the wrapper's kind, and GetValue divides lengths by the
 * current room's scale.
 */
#include "physics/physics_joint.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_friction_joint.h>
#include <box2d/b2_gear_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_pulley_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include <cfloat>
#include <cmath>

#include "physics/physics_world.h"
#include "room/room.h"

// One table is shared by all worlds, so ids come from a single counter and are unique across
// worlds, not per world.
Hash<CPhysicsJoint> CPhysicsJointFactory::ms_Joints(512);

namespace {
// The wrapper is deleted only when removing its id from the table succeeds, so a wrapper is never
// freed twice; a null or unregistered wrapper gives false and is left alone.
bool Unregister(CPhysicsJoint* joint) {
  if (joint == nullptr || !CPhysicsJointFactory::ms_Joints.Delete(joint->m_id)) return false;
  delete joint;
  return true;
}
}  // namespace

CPhysicsJoint* CPhysicsJointFactory::CreateJoint(CPhysicsWorld* world, const b2JointDef& def, int kind) {
  // The library asserts both bodies into its own world; a joint between worlds would abort the process.
  const bool bodiesOk = world != nullptr && def.bodyA != nullptr && def.bodyB != nullptr &&
                        def.bodyA->GetWorld() == world->m_pWorld && def.bodyB->GetWorld() == world->m_pWorld;
  // Check reports the message and returns false when the condition fails, so nothing is made and
  // the caller gets null.
  if (!CPhysicsWorld::Check(bodiesOk, L"Joint bodies must both belong to the world")) return nullptr;
  // During a step the library makes no joint, so the call is refused here rather than continuing
  // with a null library joint.
  if (!CPhysicsWorld::Check(!world->m_pWorld->IsLocked(), L"Joint created while the world steps")) return nullptr;
  b2Joint* made = world->m_pWorld->CreateJoint(&def);
  // Both bodies are woken so that a sleeping pair responds to the new constraint at once.
  def.bodyA->SetAwake(true);
  def.bodyB->SetAwake(true);
  // Ids start at 1 because the counter is incremented before use. A negative kind takes the
  // library's type number, while a caller may pass its own kind, as the rope does over a distance
  // definition.
  auto* joint = new CPhysicsJoint(world, made, ++ms_LastJointID, kind >= 0 ? kind : static_cast<int>(def.type));
  // The id stored in the user data is what lets FindJoint(b2Joint*) get from a library joint back
  // to its wrapper.
  made->GetUserData().pointer = static_cast<uintptr_t>(joint->m_id);
  ms_Joints.Insert(joint->m_id, joint);
  return joint;
}

bool CPhysicsJointFactory::DestroyJoint(CPhysicsWorld* world, uint32_t id) {
  CPhysicsJoint* joint = FindJoint(id);
  if (joint == nullptr) return false;
  b2Joint* library = joint->m_pJoint;
  // A gear joint keeps pointers to the joints it couples: it goes first.
  for (b2Joint* other = library->GetBodyA()->GetWorld()->GetJointList(); other != nullptr;) {
    b2Joint* next = other->GetNext();
    if (other->GetType() == e_gearJoint) {
      auto* gear = static_cast<b2GearJoint*>(other);
      CPhysicsJoint* wrapper = FindJoint(other);
      // Only gear joints that have a registered wrapper are removed; the recursion destroys each
      // one, and in turn any gear joint that couples it.
      if ((gear->GetJoint1() == library || gear->GetJoint2() == library) && wrapper != nullptr) {
        DestroyJoint(world, static_cast<uint32_t>(wrapper->m_id));
        // The recursive call destroyed a library joint, possibly `next` itself, so the saved
        // successor may no longer exist; the walk restarts from the head of the list.
        next = library->GetBodyA()->GetWorld()->GetJointList();  // the list changed: start again
      }
    }
    other = next;
  }
  // The wrapper goes before the library joint; `library` was copied out above, so it stays usable
  // after the wrapper is deleted.
  Unregister(joint);
  // When `world` is null or names another library world, the joint is destroyed in the world that
  // owns it.
  b2World* owner = library->GetBodyA()->GetWorld();
  (world != nullptr && world->m_pWorld == owner ? world->m_pWorld : owner)->DestroyJoint(library);
  return true;
}

CPhysicsJoint* CPhysicsJointFactory::FindJoint(uint32_t id) {
  // Keys are int32_t, so an id above INT32_MAX can never be registered; it gives null rather than
  // wrapping to a negative key.
  return id > static_cast<uint32_t>(INT32_MAX) ? nullptr : ms_Joints.Find(static_cast<int32_t>(id));
}

CPhysicsJoint* CPhysicsJointFactory::FindJoint(b2Joint* joint) {
  if (joint == nullptr) return nullptr;
  CPhysicsJoint* found = FindJoint(static_cast<uint32_t>(joint->GetUserData().pointer));
  // The id alone is not trusted: the wrapper must point back at this very joint, otherwise the
  // result is null.
  return found != nullptr && found->m_pJoint == joint ? found : nullptr;
}

void CPhysicsJointFactory::DestroyJointsOf(b2Body* body) {
  // Destroying one joint may take gear joints along: the walk starts again after each.
  for (bool found = true; found;) {
    found = false;
    // The inner walk stops at the first registered joint, because destroying it frees its edge and
    // may take other joints out of the body's list. Joints without a wrapper are passed over, so
    // the outer loop ends once only those remain.
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr && !found; edge = edge->next) {
      if (CPhysicsJoint* joint = FindJoint(edge->joint)) {
        DestroyJoint(nullptr, static_cast<uint32_t>(joint->m_id));
        found = true;
      }
    }
  }
}

// A null or unregistered joint does nothing, through Unregister's checks.
void CPhysicsJointFactory::Forget(b2Joint* joint) { Unregister(FindJoint(joint)); }

void CPhysicsJointFactory::Clear() {
  ms_Joints.Clear(true);
  // After the reset, the next CreateJoint hands out id 1 again.
  ms_LastJointID = 0;
}

namespace {
// The scale of the current room's world (1 without one) and the inverse step of a world.
float RoomScale() {
  // Without a room or a world the scale is 1, so values pass through unscaled.
  CPhysicsWorld* world = Run_Room != nullptr ? Run_Room->m_pPhysicsWorld : nullptr;
  return world != nullptr ? world->m_pixelToMetreScale : 1.0f;
}
float InverseStep(const CPhysicsWorld* world) {
  // The update rate serves as the inverse time step, which the library multiplies into impulses to
  // report forces; for example, a rate of 60 gives 60. A missing world or a rate of 0 or less
  // gives 0, so every reported force is then 0.
  return world != nullptr && world->m_updateRate > 0 ? static_cast<float>(world->m_updateRate) : 0.0f;
}
// Uses the current room's world, which may differ from a joint's own m_pWorld; GetValue uses both.
float RoomInverseStep() { return InverseStep(Run_Room != nullptr ? Run_Room->m_pPhysicsWorld : nullptr); }

void WakeBodies(b2Joint* joint) {
  // Both bodies are set awake so that a motor change acts on the next step even when the pair was
  // asleep.
  joint->GetBodyA()->SetAwake(true);
  joint->GetBodyB()->SetAwake(true);
}
}  // namespace

void CPhysicsJoint::EnableMotor(bool on) {
  switch (m_kind) {
    case PHYSICS_JOINT_WHEEL:
      WakeBodies(m_pJoint);
      static_cast<b2WheelJoint*>(m_pJoint)->EnableMotor(on);
      break;
    case PHYSICS_JOINT_PRISMATIC:
      WakeBodies(m_pJoint);
      static_cast<b2PrismaticJoint*>(m_pJoint)->EnableMotor(on);
      break;
    case PHYSICS_JOINT_REVOLUTE:
      WakeBodies(m_pJoint);
      static_cast<b2RevoluteJoint*>(m_pJoint)->EnableMotor(on);
      break;
    // Kinds without a motor, such as gear, pulley, rope, distance, weld and friction, are left
    // unchanged.
    default:
      break;
  }
}

void CPhysicsJoint::ApplySpring() {
  float stiffness = 0.0f, damping = 0.0f;
  b2Body* a = m_pJoint->GetBodyA();
  b2Body* b = m_pJoint->GetBodyB();
  switch (m_kind) {
    case PHYSICS_JOINT_DISTANCE: {
      auto* joint = static_cast<b2DistanceJoint*>(m_pJoint);
      // b2LinearStiffness turns hertz and damping ratio into stiffness and damping from the two
      // bodies' masses; a frequency of 0 makes both 0.
      b2LinearStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
      joint->SetStiffness(stiffness);
      joint->SetDamping(damping);
      // Without a spring the joint holds its length; with one it pulls towards it.
      joint->SetMaxLength(FLT_MAX);  // the minimum is clamped to the maximum: open it first
      // With frequency 2 the range becomes 0 to FLT_MAX, a pure spring; with frequency 0 both
      // limits equal the current length, for example 3 m, so the joint is held at 3 m.
      joint->SetMinLength(m_frequency > 0.0f ? 0.0f : joint->GetLength());
      joint->SetMaxLength(m_frequency > 0.0f ? FLT_MAX : joint->GetLength());
      break;
    }
    case PHYSICS_JOINT_WHEEL: {
      auto* joint = static_cast<b2WheelJoint*>(m_pJoint);
      b2LinearStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
      joint->SetStiffness(stiffness);
      joint->SetDamping(damping);
      break;
    }
    case PHYSICS_JOINT_WELD: {
      auto* joint = static_cast<b2WeldJoint*>(m_pJoint);
      // A weld spring resists rotation, so the angular variant is used, which works from the
      // bodies' rotational inertia instead of their mass.
      b2AngularStiffness(stiffness, damping, m_frequency, m_dampingRatio, a, b);
      joint->SetStiffness(stiffness);
      joint->SetDamping(damping);
      break;
    }
    default:
      break;
  }
}

float CPhysicsJoint::GetValue(int number) const {
  b2Joint* j = m_pJoint;
  // Scale is metres per pixel, so dividing library metres by it gives pixels; for example, a 3 m
  // anchor at scale 0.1 reads as 30.
  const float scale = RoomScale();
  switch (number) {
    case PHYSICS_JOINT_VALUE_ANCHOR_1_X: return j->GetAnchorA().x / scale;
    case PHYSICS_JOINT_VALUE_ANCHOR_1_Y: return j->GetAnchorA().y / scale;
    case PHYSICS_JOINT_VALUE_ANCHOR_2_X: return j->GetAnchorB().x / scale;
    case PHYSICS_JOINT_VALUE_ANCHOR_2_Y: return j->GetAnchorB().y / scale;
    // Anchors and reactions apply to every kind and use the current room's step rate; the
    // kind-specific values below use the joint's own world's rate.
    case PHYSICS_JOINT_VALUE_REACTION_FORCE_X: return j->GetReactionForce(RoomInverseStep()).x;
    case PHYSICS_JOINT_VALUE_REACTION_FORCE_Y: return j->GetReactionForce(RoomInverseStep()).y;
    case PHYSICS_JOINT_VALUE_REACTION_TORQUE: return j->GetReactionTorque(RoomInverseStep());
    default: break;
  }
  const float step = InverseStep(m_pWorld);
  switch (m_kind) {
    case PHYSICS_JOINT_REVOLUTE: {
      const auto* r = static_cast<const b2RevoluteJoint*>(j);
      switch (number) {
        case PHYSICS_JOINT_VALUE_MOTOR_SPEED: return r->GetMotorSpeed();
        case PHYSICS_JOINT_VALUE_ANGLE: return r->GetJointAngle();
        case PHYSICS_JOINT_VALUE_MOTOR_TORQUE: return r->GetMotorTorque(step);
        case PHYSICS_JOINT_VALUE_MAX_MOTOR_TORQUE: return r->GetMaxMotorTorque();
        // Library limits are in radians, and 57.295776 is 180/π, so a limit of 0.5 rad reads back
        // as about 28.6 degrees.
        case PHYSICS_JOINT_VALUE_LOWER_ANGLE_LIMIT: return r->GetLowerLimit() * 57.295776f;
        case PHYSICS_JOINT_VALUE_UPPER_ANGLE_LIMIT: return r->GetUpperLimit() * 57.295776f;
        case PHYSICS_JOINT_VALUE_ANGLE_LIMIT: return r->IsLimitEnabled() ? 1.0f : 0.0f;
        default: return 0.0f;
      }
    }
    case PHYSICS_JOINT_PRISMATIC: {
      const auto* p = static_cast<const b2PrismaticJoint*>(j);
      switch (number) {
        case PHYSICS_JOINT_VALUE_MOTOR_SPEED: return p->GetMotorSpeed();
        case PHYSICS_JOINT_VALUE_TRANSLATION: return p->GetJointTranslation() / scale;
        case PHYSICS_JOINT_VALUE_SPEED: return p->GetJointSpeed();
        case PHYSICS_JOINT_VALUE_MOTOR_FORCE: return p->GetMotorForce(step);
        case PHYSICS_JOINT_VALUE_MAX_MOTOR_FORCE: return p->GetMaxMotorForce();
        default: return 0.0f;
      }
    }
    case PHYSICS_JOINT_WHEEL: {
      const auto* w = static_cast<const b2WheelJoint*>(j);
      switch (number) {
        case PHYSICS_JOINT_VALUE_MOTOR_SPEED: return w->GetMotorSpeed();
        case PHYSICS_JOINT_VALUE_MOTOR_TORQUE: return w->GetMotorTorque(step);
        case PHYSICS_JOINT_VALUE_MAX_MOTOR_TORQUE: return w->GetMaxMotorTorque();
        case PHYSICS_JOINT_VALUE_TRANSLATION: return w->GetJointTranslation() / scale;
        case PHYSICS_JOINT_VALUE_SPEED: return w->GetJointLinearSpeed();
        // Frequency and damping ratio are the values stored on the wrapper, not values read back
        // from the library's stiffness.
        case PHYSICS_JOINT_VALUE_DAMPING_RATIO: return m_dampingRatio;
        case PHYSICS_JOINT_VALUE_FREQUENCY: return m_frequency;
        default: return 0.0f;
      }
    }
    case PHYSICS_JOINT_DISTANCE:
      switch (number) {
        case PHYSICS_JOINT_VALUE_LENGTH_1: return static_cast<const b2DistanceJoint*>(j)->GetLength() / scale;
        case PHYSICS_JOINT_VALUE_DAMPING_RATIO: return m_dampingRatio;
        case PHYSICS_JOINT_VALUE_FREQUENCY: return m_frequency;
        default: return 0.0f;
      }
    case PHYSICS_JOINT_WELD:
      switch (number) {
        case PHYSICS_JOINT_VALUE_ANGLE: return static_cast<const b2WeldJoint*>(j)->GetReferenceAngle();
        case PHYSICS_JOINT_VALUE_DAMPING_RATIO: return m_dampingRatio;
        case PHYSICS_JOINT_VALUE_FREQUENCY: return m_frequency;
        default: return 0.0f;
      }
    case PHYSICS_JOINT_PULLEY: {
      const auto* p = static_cast<const b2PulleyJoint*>(j);
      if (number == PHYSICS_JOINT_VALUE_LENGTH_1) return p->GetLengthA() / scale;
      if (number == PHYSICS_JOINT_VALUE_LENGTH_2) return p->GetLengthB() / scale;
      return 0.0f;
    }
    // A rope is a distance joint here, so its limit is the distance joint's maximum length.
    case PHYSICS_JOINT_ROPE:
      return number == PHYSICS_JOINT_VALUE_MAX_LENGTH ? static_cast<const b2DistanceJoint*>(j)->GetMaxLength() / scale
                                                     : 0.0f;
    case PHYSICS_JOINT_FRICTION: {
      const auto* f = static_cast<const b2FrictionJoint*>(j);
      if (number == PHYSICS_JOINT_VALUE_MAX_TORQUE) return f->GetMaxTorque();
      if (number == PHYSICS_JOINT_VALUE_MAX_FORCE) return f->GetMaxForce();
      return 0.0f;
    }
    // Gear joints and any unlisted kind give 0 for every kind-specific number.
    default:
      return 0.0f;
  }
}

void CPhysicsJoint::SetValue(int number, float value) {
  // Any non-finite value, NaN or infinity, is refused and reported before the kind is examined.
  if (!CPhysicsWorld::Check(std::isfinite(value), L"Joint values must be finite")) return;
  b2Joint* j = m_pJoint;
  // For the three spring kinds, frequency and damping ratio are only stored here and then
  // recomputed together, so setting one keeps the other.
  const bool spring = m_kind == PHYSICS_JOINT_DISTANCE || m_kind == PHYSICS_JOINT_WHEEL || m_kind == PHYSICS_JOINT_WELD;
  if (spring && (number == PHYSICS_JOINT_VALUE_DAMPING_RATIO || number == PHYSICS_JOINT_VALUE_FREQUENCY)) {
    (number == PHYSICS_JOINT_VALUE_FREQUENCY ? m_frequency : m_dampingRatio) = value;
    ApplySpring();
    return;
  }
  switch (m_kind) {
    case PHYSICS_JOINT_REVOLUTE: {
      auto* r = static_cast<b2RevoluteJoint*>(j);
      switch (number) {
        case PHYSICS_JOINT_VALUE_MOTOR_SPEED:
          WakeBodies(j);
          r->SetMotorSpeed(value);
          break;
        case PHYSICS_JOINT_VALUE_MAX_MOTOR_TORQUE: r->SetMaxMotorTorque(value); break;
        case PHYSICS_JOINT_VALUE_LOWER_ANGLE_LIMIT:
        case PHYSICS_JOINT_VALUE_UPPER_ANGLE_LIMIT: {
          const bool lower = number == PHYSICS_JOINT_VALUE_LOWER_ANGLE_LIMIT;
          // The new limit is converted from degrees (0.017453292 is π/180) and paired with the
          // other stored limit. For example, setting the lower limit to 90 while the upper is 1
          // rad gives 1.571 > 1, which is reported, and both limits stay as they were.
          const float lo = lower ? value * 0.017453292f : r->GetLowerLimit();
          const float hi = lower ? r->GetUpperLimit() : value * 0.017453292f;
          if (CPhysicsWorld::Check(lo <= hi, L"Lower angle limit must not exceed the upper")) r->SetLimits(lo, hi);
          break;
        }
        // Any value above 0.5 enables the limit, so 1 turns it on and 0 turns it off.
        case PHYSICS_JOINT_VALUE_ANGLE_LIMIT: r->EnableLimit(value > 0.5f); break;
        default: break;
      }
      break;
    }
    case PHYSICS_JOINT_PRISMATIC: {
      auto* p = static_cast<b2PrismaticJoint*>(j);
      if (number == PHYSICS_JOINT_VALUE_MOTOR_SPEED) {
        WakeBodies(j);
        p->SetMotorSpeed(value);
      } else if (number == PHYSICS_JOINT_VALUE_MAX_MOTOR_FORCE) {
        p->SetMaxMotorForce(value);
      }
      break;
    }
    case PHYSICS_JOINT_WHEEL: {
      auto* w = static_cast<b2WheelJoint*>(j);
      if (number == PHYSICS_JOINT_VALUE_MOTOR_SPEED) {
        WakeBodies(j);
        w->SetMotorSpeed(value);
      } else if (number == PHYSICS_JOINT_VALUE_MAX_MOTOR_TORQUE) {
        w->SetMaxMotorTorque(value);
      }
      break;
    }
    case PHYSICS_JOINT_DISTANCE:
      // In metres, while GetValue gives pixels; a rigid joint moves its limits along.
      if (number == PHYSICS_JOINT_VALUE_LENGTH_1) {
        // ApplySpring reads GetLength for the limits, so it must follow SetLength.
        static_cast<b2DistanceJoint*>(j)->SetLength(value);
        ApplySpring();
      }
      break;
    case PHYSICS_JOINT_ROPE:
      if (number == PHYSICS_JOINT_VALUE_MAX_LENGTH) {
        auto* d = static_cast<b2DistanceJoint*>(j);
        // The rest length and the maximum both move to the value, taken as given without scaling,
        // like the distance length.
        d->SetLength(value);
        d->SetMaxLength(value);
      }
      break;
    case PHYSICS_JOINT_FRICTION: {
      auto* f = static_cast<b2FrictionJoint*>(j);
      // Numbers other than the two maximums skip the check and then match neither assignment; a
      // negative maximum, such as -1, is reported and nothing changes.
      const bool ok = number != PHYSICS_JOINT_VALUE_MAX_TORQUE && number != PHYSICS_JOINT_VALUE_MAX_FORCE
                          ? true
                          : CPhysicsWorld::Check(value >= 0.0f, L"Friction joint maximums must not be negative");
      if (!ok) break;
      if (number == PHYSICS_JOINT_VALUE_MAX_TORQUE) f->SetMaxTorque(value);
      if (number == PHYSICS_JOINT_VALUE_MAX_FORCE) f->SetMaxForce(value);
      break;
    }
    default:
      break;
  }
}
