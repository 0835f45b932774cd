#pragma once
// The joint registry: every joint the runner makes is a library joint wrapped in a CPhysicsJoint with a
// numeric id (from 1, never reused). Joints are deleted only through the registry, so that no id outlives
// its joint: before a body goes (its wrapper's destruction, the world's body sweep) and with its world.
#include <box2d/b2_joint.h>

#include <cstdint>

#include "core/hash_table.h"

class CPhysicsWorld;

class CPhysicsJoint {
 public:
  CPhysicsJoint(int32_t id, b2Joint* joint) : m_id(id), m_pJoint(joint) {}
  int32_t m_id;
  b2Joint* m_pJoint;  // the library joint, which carries the id as its user data
};

class CPhysicsJointFactory {
 public:
  // Makes the library joint in the world, gives it the next id and registers its wrapper. Null, with nothing
  // made, when either body is missing or belongs to another library world.
  static CPhysicsJoint* CreateJoint(CPhysicsWorld* world, const b2JointDef& def);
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
