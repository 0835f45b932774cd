#include "physics/physics_object.h"

#include "code/math_constants.h"
#include "physics/physics_joint.h"

CPhysicsObject::~CPhysicsObject() {
  // The library would drop the body's joints silently: the registry deletes them first.
  CPhysicsJointFactory::DestroyJointsOf(m_pBody);
  m_pBody->GetWorld()->DestroyBody(m_pBody);
}

void CPhysicsObject::SetAngularVelocity(float degrees) {
  if (m_pBody->GetType() != b2_staticBody) m_pBody->SetAngularVelocity(degrees * kDegToRadF);
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
  if ((vx != 0.0f || vy != 0.0f) && m_pBody->GetType() == b2_staticBody) m_pBody->SetType(b2_kinematicBody);
  if (m_pBody->GetType() != b2_staticBody) m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetPosition(float x, float y) {
  m_pBody->SetTransform(b2Vec2(x, y), m_pBody->GetAngle());
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
  m_pBody->SetTransform(m_pBody->GetPosition(), degrees * kDegToRadF);
  m_pBody->SetAwake(true);
}
