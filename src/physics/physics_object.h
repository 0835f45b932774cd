#pragma once
// CPhysicsObject: the physics body of an instance. The wrapper belongs to the instance; the body to the world.
// Every operation checks what the library would refuse (non-finite numbers, inconsistent mass) first: a
// refused call is skipped and reported through the physics checks.
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cstdint>

#include "core/hash_table.h"

class CPhysicsObject {
 public:
  explicit CPhysicsObject(b2Body* body) : m_pBody(body) {}
  // Deletes the body's registered joints through the joint registry, then destroys the body in its world.
  ~CPhysicsObject();
  CPhysicsObject(const CPhysicsObject&) = delete;
  CPhysicsObject& operator=(const CPhysicsObject&) = delete;

  // Angular velocity in degrees per second; a static body keeps none. Always wakes the body.
  void SetAngularVelocity(float degrees);
  // Linear velocity in metres per second; a static body given a non-zero velocity becomes kinematic.
  void SetLinearVelocity(float vx, float vy);
  // Position in metres, keeping the angle; wakes the body.
  void SetPosition(float x, float y);
  // Angle in degrees (× 0.017453292 radians), keeping the position; wakes the body.
  void SetRotation(float degrees);
  // Force / linear impulse at a world point (metres); only dynamic bodies, woken.
  void ApplyForce(float x, float y, float fx, float fy);
  void ApplyImpulse(float x, float y, float ix, float iy);
  // The same with point and vector in body coordinates.
  void ApplyLocalForce(float x, float y, float fx, float fy);
  void ApplyLocalImpulse(float x, float y, float ix, float iy);
  void ApplyTorque(float torque);
  void ApplyAngularImpulse(float impulse);
  // Mass, local centre (metres) and rotational inertia; the library ignores it for bodies that are not
  // dynamic. Inertia must exceed mass × |centre|² when above 0.
  void SetMass(float mass, float centreX, float centreY, float inertia);

  // Hands out the next fixture index, entering the fixture under it when it belongs to the body.
  int32_t GetFixtureIndex(b2Fixture* fixture);
  // Removes the fixture with that index from the contact records and the body; false when there is none.
  bool RemoveFixture(int32_t index);
  b2Fixture* FindFixture(int32_t index) { return m_fixtures.Find(index); }
  // Material of the fixture with that index (0 / ignored without one). SetDensity recomputes the mass.
  float GetFriction(int32_t index);
  float GetDensity(int32_t index);
  float GetRestitution(int32_t index);
  void SetFriction(int32_t index, float value);
  void SetDensity(int32_t index, float value);
  void SetRestitution(int32_t index, float value);

  // physics_draw_debug's view of the body, `k` pixels per metre, in the current draw colour: polygons as closed
  // outlines, circles around the body origin (their own offset left out), nothing for edges and chains; the
  // joints as a 4-pixel cross at a revolute anchor, lines for prismatic, distance and pulley joints.
  void DebugRenderShapes(float k);
  void DebugRenderJoints(float k);

  b2Body* m_pBody;  // made and destroyed through the world
  float m_offsetX = 0.0f;  // room pixels from the body origin to the instance position, in body orientation
  float m_offsetY = 0.0f;
  float m_prevX = 0.0f;  // position at the start of the step, metres
  float m_prevY = 0.0f;
  int32_t m_collisionCategory = -1;  // the world's category slot of the instance's object, or -1
  int32_t m_nextFixtureIndex = 0;    // the index the next fixture bound to the body gets
  Hash<b2Fixture> m_fixtures{16};    // the body's fixtures by index (the library owns them)
};
