#pragma once
// The joint registry: every joint the runner makes is a library joint wrapped in a CPhysicsJoint with a
// numeric id (from 1, never reused). Joints are deleted only through the registry, so that no id outlives
// its joint: before a body goes (its wrapper's destruction, the world's body sweep) and with its world.
#include <box2d/b2_joint.h>

#include <cstdint>

#include "core/hash_table.h"

class CPhysicsWorld;

// Joint kinds: the library's joint types, with the rope (built on a distance joint) keeping its own number.
enum : int {
  PHYSICS_JOINT_REVOLUTE = 1,
  PHYSICS_JOINT_PRISMATIC = 2,
  PHYSICS_JOINT_DISTANCE = 3,
  PHYSICS_JOINT_PULLEY = 4,
  PHYSICS_JOINT_GEAR = 6,
  PHYSICS_JOINT_WHEEL = 7,
  PHYSICS_JOINT_WELD = 8,
  PHYSICS_JOINT_FRICTION = 9,
  PHYSICS_JOINT_ROPE = 10,
};

// Value numbers of GetValue and SetValue (0 to 18 are script constants).
enum : int {
  PHYSICS_JOINT_VALUE_ANCHOR_1_X = 0,
  PHYSICS_JOINT_VALUE_ANCHOR_1_Y,
  PHYSICS_JOINT_VALUE_ANCHOR_2_X,
  PHYSICS_JOINT_VALUE_ANCHOR_2_Y,
  PHYSICS_JOINT_VALUE_REACTION_FORCE_X,
  PHYSICS_JOINT_VALUE_REACTION_FORCE_Y,
  PHYSICS_JOINT_VALUE_REACTION_TORQUE,
  PHYSICS_JOINT_VALUE_MOTOR_SPEED,
  PHYSICS_JOINT_VALUE_ANGLE,
  PHYSICS_JOINT_VALUE_MOTOR_TORQUE,
  PHYSICS_JOINT_VALUE_MAX_MOTOR_TORQUE,
  PHYSICS_JOINT_VALUE_TRANSLATION,
  PHYSICS_JOINT_VALUE_SPEED,
  PHYSICS_JOINT_VALUE_MOTOR_FORCE,
  PHYSICS_JOINT_VALUE_MAX_MOTOR_FORCE,
  PHYSICS_JOINT_VALUE_LENGTH_1,
  PHYSICS_JOINT_VALUE_LENGTH_2,
  PHYSICS_JOINT_VALUE_DAMPING_RATIO,
  PHYSICS_JOINT_VALUE_FREQUENCY,
  PHYSICS_JOINT_VALUE_LOWER_ANGLE_LIMIT,
  PHYSICS_JOINT_VALUE_UPPER_ANGLE_LIMIT,
  PHYSICS_JOINT_VALUE_ANGLE_LIMIT,
  PHYSICS_JOINT_VALUE_MAX_LENGTH,
  PHYSICS_JOINT_VALUE_MAX_TORQUE,
  PHYSICS_JOINT_VALUE_MAX_FORCE,
  PHYSICS_JOINT_VALUES
};

class CPhysicsJoint {
 public:
  CPhysicsJoint(CPhysicsWorld* world, b2Joint* joint, int32_t id, int kind)
      : m_pWorld(world), m_pJoint(joint), m_id(id), m_kind(kind) {}

  // Wheel, prismatic and revolute joints: wakes both bodies and switches the motor; others are left alone.
  void EnableMotor(bool on);
  // The value with that number (0 for numbers outside 0-24 and kinds it does not apply to); lengths and
  // anchors in pixels.
  float GetValue(int number) const;
  // Changes the value; other numbers and kinds are ignored, as are values the library would refuse (reported
  // through the physics checks).
  void SetValue(int number, float value);
  // Frequency (hertz) and damping ratio of distance, wheel and weld joints, turned into the library's
  // stiffness and damping for the joint's bodies.
  void ApplySpring();

  CPhysicsWorld* m_pWorld;
  b2Joint* m_pJoint;  // the library joint, which carries the id as its user data
  int32_t m_id;
  int m_kind;
  float m_frequency = 0.0f;
  float m_dampingRatio = 0.0f;
};

class CPhysicsJointFactory {
 public:
  // Makes the library joint in the world, gives it the next id and registers its wrapper (of the definition's
  // type unless `kind` says otherwise). Null, with nothing made, when either body is missing or belongs to
  // another library world.
  static CPhysicsJoint* CreateJoint(CPhysicsWorld* world, const b2JointDef& def, int kind = -1);
  // Unregisters the joint, destroys the library joint in its world and deletes the wrapper; false when the id
  // is not registered.
  static bool DestroyJoint(CPhysicsWorld* world, uint32_t id);
  static CPhysicsJoint* FindJoint(uint32_t id);
  // The wrapper of a library joint, or null.
  static CPhysicsJoint* FindJoint(b2Joint* joint);
  // Deletes every registered joint attached to the body (before the body is destroyed).
  static void DestroyJointsOf(b2Body* body);
  // The library destroyed the joint on its own: its wrapper is unregistered and deleted.
  static void Forget(b2Joint* joint);
  // Deletes every wrapper still registered (the library joints go with their worlds) and restarts the ids.
  static void Clear();

  static inline int32_t ms_LastJointID = 0;
  static Hash<CPhysicsJoint> ms_Joints;
};
