#pragma once
// CPhysicsObject: the physics body of an instance.
#include <box2d/b2_body.h>

class CPhysicsObject {
 public:
  explicit CPhysicsObject(b2Body* body) : m_pBody(body) {}

  // Angular velocity in degrees per second; a static body keeps none. Always wakes the body.
  void SetAngularVelocity(float degrees);
  // Linear velocity in metres per second; a static body given a non-zero velocity becomes kinematic.
  void SetLinearVelocity(float vx, float vy);
  // Position in metres, keeping the angle; wakes the body.
  void SetPosition(float x, float y);
  // Angle in degrees, keeping the position; wakes the body.
  void SetRotation(float degrees);

  b2Body* m_pBody;  // not owned: the world owns its bodies
  float m_prevX = 0.0f;  // position at the start of the step, metres
  float m_prevY = 0.0f;
};
