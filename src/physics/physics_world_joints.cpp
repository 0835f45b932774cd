// The joint operations of the physics world: each checks what the library would refuse, fills the library
// definition (pixels × scale) and makes the joint through the registry.
#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_friction_joint.h>
#include <box2d/b2_gear_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_pulley_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_wheel_joint.h>

#include <cmath>
#include <initializer_list>

#include "physics/physics_joint.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"

namespace {
// Two distinct bodies of the world and finite values.
bool Usable(const CPhysicsWorld* world, const CPhysicsObject* a, const CPhysicsObject* b,
            std::initializer_list<float> values) {
  // Both pointers must be set and must hold different library bodies, and each body must belong to
  // this world's library world. Two objects sharing one body count as the same body here.
  const bool bodies = a != nullptr && b != nullptr && a->m_pBody != b->m_pBody &&
                      a->m_pBody->GetWorld() == world->m_pWorld && b->m_pBody->GetWorld() == world->m_pWorld;
  // The && stops at the first false result, so CheckFinite is not called when the body test fails.
  // It is given every float the joint uses.
  return CPhysicsWorld::Check(bodies, L"A joint needs two different bodies of the world") &&
         CPhysicsWorld::CheckFinite(values, L"Joint values must be finite");
}

// Turns a factory result into the value every Create method returns: the new joint's id, or -1
// when the factory gave no joint.
int Made(CPhysicsJoint* joint) { return joint != nullptr ? joint->m_id : -1; }

// Makes the joint, then gives it its spring.
int MadeWithSpring(CPhysicsWorld* world, const b2JointDef& def, float frequency, float damping) {
  // The spring settings live on the wrapper rather than in the library definition. The joint is
  // made first, then both fields are set, and only then is ApplySpring called.
  CPhysicsJoint* joint = CPhysicsJointFactory::CreateJoint(world, def);
  if (joint == nullptr) return -1;
  joint->m_frequency = frequency;
  joint->m_dampingRatio = damping;
  joint->ApplySpring();
  return joint->m_id;
}
}  // namespace

// Both anchors are world points in room pixels. Initialize takes them in metres and sets the rest
// length to their distance, e.g. anchors (0,0) and (100,0) at a scale of 0.1 give a 10 metre
// joint. Frequency and damping of 0 go to MadeWithSpring.
int CPhysicsWorld::CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float x1, float y1, float x2, float y2,
                                       bool collide) {
  if (!Usable(this, a, b, {x1, y1, x2, y2})) return -1;
  const float s = m_pixelToMetreScale;
  b2DistanceJointDef def;
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x1 * s, y1 * s), b2Vec2(x2 * s, y2 * s));
  def.collideConnected = collide;
  return MadeWithSpring(this, def, 0.0f, 0.0f);
}

// Unlike the other joints, this one passes PHYSICS_JOINT_ROPE to the factory, because its library
// definition is an ordinary distance definition.
int CPhysicsWorld::CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float x1, float y1, float x2, float y2,
                                   float maxLength, bool collide) {
  if (!Usable(this, a, b, {x1, y1, x2, y2, maxLength})) return -1;
  const float s = m_pixelToMetreScale;
  // A distance joint free between 0 and the rope's length, without a spring.
  b2DistanceJointDef def;
  def.bodyA = a->m_pBody;
  def.bodyB = b->m_pBody;
  // GetLocalPoint expresses the metre-scaled world point in the body's frame at its current pose,
  // which is what Initialize does for the other joints.
  def.localAnchorA = a->m_pBody->GetLocalPoint(b2Vec2(x1 * s, y1 * s));
  def.localAnchorB = b->m_pBody->GetLocalPoint(b2Vec2(x2 * s, y2 * s));
  // With a maxLength of 200 pixels at a scale of 0.1, the rest length and the upper bound are both
  // 20 metres, while the lower bound of 0 lets the bodies come together freely.
  def.length = maxLength * s;
  def.minLength = 0.0f;
  def.maxLength = maxLength * s;
  def.collideConnected = collide;
  return Made(CPhysicsJointFactory::CreateJoint(this, def, PHYSICS_JOINT_ROPE));
}

int CPhysicsWorld::CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower,
                                       float upper, bool limit, float maxMotorTorque, float motorSpeed, bool motor,
                                       bool collide) {
  // Equal limits pass the check. The angles and the motor values are stored without the pixel
  // scale.
  if (!Usable(this, a, b, {x, y, lower, upper, maxMotorTorque, motorSpeed}) ||
      !Check(lower <= upper, L"Lower angle limit must not exceed the upper"))
    return -1;
  const float s = m_pixelToMetreScale;
  b2RevoluteJointDef def;
  // Initialize turns the one world anchor into a local anchor on each body and takes the reference
  // angle from the bodies' current angles.
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * s, y * s));
  def.lowerAngle = lower;
  def.upperAngle = upper;
  def.enableLimit = limit;
  def.maxMotorTorque = maxMotorTorque;
  def.motorSpeed = motorSpeed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return Made(CPhysicsJointFactory::CreateJoint(this, def));
}

int CPhysicsWorld::CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX,
                                        float axisY, float lower, float upper, bool limit, float maxMotorForce,
                                        float motorSpeed, bool motor, bool collide) {
  if (!Usable(this, a, b, {x, y, axisX, axisY, lower, upper, maxMotorForce, motorSpeed}) ||
      !Check(lower <= upper, L"Lower translation limit must not exceed the upper"))
    return -1;
  const float s = m_pixelToMetreScale;
  b2PrismaticJointDef def;
  // The axis is a direction, so it is passed without the pixel scale; only the anchor point is
  // converted.
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * s, y * s), b2Vec2(axisX, axisY));
  // Translation limits are lengths and are scaled: -50 to 50 pixels at a scale of 0.1 become -5 to
  // 5 metres. Motor force and speed are stored as given.
  def.lowerTranslation = lower * s;
  def.upperTranslation = upper * s;
  def.enableLimit = limit;
  def.maxMotorForce = maxMotorForce;
  def.motorSpeed = motorSpeed;
  def.enableMotor = motor;
  def.collideConnected = collide;
  return Made(CPhysicsJointFactory::CreateJoint(this, def));
}

int CPhysicsWorld::CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float gx1, float gy1, float gx2, float gy2,
                                     float lx1, float ly1, float lx2, float ly2, float ratio, bool collide) {
  if (!Usable(this, a, b, {gx1, gy1, gx2, gy2, lx1, ly1, lx2, ly2, ratio}) ||
      !Check(ratio > b2_epsilon, L"Pulley ratio must be above 0"))
    return -1;
  const float s = m_pixelToMetreScale;
  b2PulleyJointDef def;
  // Each body anchor is the given offset turned by the body's current angle and added to its
  // position. For a body at angle π/2, an offset of (1, 0) becomes (0, 1) from the body's origin.
  const b2Vec2 anchorA = a->m_pBody->GetPosition() + b2Mul(b2Rot(a->m_pBody->GetAngle()), b2Vec2(lx1, ly1));
  const b2Vec2 anchorB = b->m_pBody->GetPosition() + b2Mul(b2Rot(b->m_pBody->GetAngle()), b2Vec2(lx2, ly2));
  // Ground anchors are room pixels and are scaled. Initialize also records each length from ground
  // anchor to body anchor.
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(gx1 * s, gy1 * s), b2Vec2(gx2 * s, gy2 * s), anchorA, anchorB, ratio);
  def.collideConnected = collide;
  return Made(CPhysicsJointFactory::CreateJoint(this, def));
}

int CPhysicsWorld::CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                                    bool motor, float maxMotorTorque, float motorSpeed, float frequency, float damping,
                                    bool collide) {
  if (!Usable(this, a, b, {x, y, axisX, axisY, maxMotorTorque, motorSpeed, frequency, damping})) return -1;
  const float s = m_pixelToMetreScale;
  b2WheelJointDef def;
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * s, y * s), b2Vec2(axisX, axisY));
  def.enableMotor = motor;
  def.maxMotorTorque = maxMotorTorque;
  def.motorSpeed = motorSpeed;
  def.collideConnected = collide;
  // Frequency and damping are applied through MadeWithSpring after the wheel joint exists, not
  // through the definition.
  return MadeWithSpring(this, def, frequency, damping);
}

int CPhysicsWorld::CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float degrees,
                                   float frequency, float damping, bool collide) {
  if (!Usable(this, a, b, {x, y, degrees, frequency, damping})) return -1;
  const float s = m_pixelToMetreScale;
  b2WeldJointDef def;
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * s, y * s));
  // Replaces the reference angle that Initialize took from the bodies' current angles. Degrees
  // become radians with the sign flipped, so 90 becomes about -1.5708.
  def.referenceAngle = degrees * -0.017453292f;
  def.collideConnected = collide;
  return MadeWithSpring(this, def, frequency, damping);
}

int CPhysicsWorld::CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                                       float maxTorque, bool collide) {
  if (!Usable(this, a, b, {x, y, maxForce, maxTorque}) ||
      !Check(maxForce >= 0.0f && maxTorque >= 0.0f, L"Friction joint maximums must not be negative"))
    return -1;
  const float s = m_pixelToMetreScale;
  b2FrictionJointDef def;
  def.Initialize(a->m_pBody, b->m_pBody, b2Vec2(x * s, y * s));
  def.maxForce = maxForce;
  def.maxTorque = maxTorque;
  def.collideConnected = collide;
  return Made(CPhysicsJointFactory::CreateJoint(this, def));
}

int CPhysicsWorld::CreateGearJoint(CPhysicsJoint* joint1, CPhysicsJoint* joint2, float ratio) {
  // Only revolute and prismatic wrappers can be geared; a null joint fails the test before
  // anything is read from it.
  auto geared = [](const CPhysicsJoint* j) {
    return j != nullptr && (j->m_kind == PHYSICS_JOINT_REVOLUTE || j->m_kind == PHYSICS_JOINT_PRISMATIC);
  };
  // These refusals return -1 without going through Check, and passing the same joint twice is
  // refused as well.
  if (!geared(joint1) || !geared(joint2) || joint1 == joint2) return -1;
  if (!Check(std::isfinite(ratio), L"Joint values must be finite")) return -1;
  // The gear couples the two joints' second bodies; the library refuses (ends the process on) one body twice.
  if (!Check(joint1->m_pJoint->GetBodyB() != joint2->m_pJoint->GetBodyB(), L"Geared joints need two second bodies"))
    return -1;
  b2GearJointDef def;
  def.joint1 = joint1->m_pJoint;
  def.joint2 = joint2->m_pJoint;
  // The gear's own bodies are the second bodies of the two geared joints, which is why those must
  // differ.
  def.bodyA = joint1->m_pJoint->GetBodyB();
  def.bodyB = joint2->m_pJoint->GetBodyB();
  def.ratio = ratio;
  // Collision between the two geared bodies is never enabled here, whatever the joints themselves
  // allow.
  def.collideConnected = false;
  return Made(CPhysicsJointFactory::CreateJoint(this, def));
}
