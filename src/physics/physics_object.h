#pragma once
// CPhysicsObject: the physics body of an instance. The wrapper belongs to the instance; the body to the world.
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cstdint>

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
  // Angle in degrees, keeping the position; wakes the body.
  void SetRotation(float degrees);

  b2Body* m_pBody;  // made and destroyed through the world
  float m_offsetX = 0.0f;  // room pixels from the body origin to the instance position, in body orientation
  float m_offsetY = 0.0f;
  int32_t m_nextFixtureIndex = 0;
  int32_t m_collisionCategory = -1;  // the world's category slot of the instance's object, or -1  // the index the next fixture bound to the body gets
  float m_prevX = 0.0f;  // position at the start of the step, metres
  float m_prevY = 0.0f;
};
