/*
 * Implements the wrapper around an instance's body. Each setter and force call first checks that
 * its numbers are finite, then acts on the library body, waking it where the motion changes.
 * Fixtures get indices from a per-body counter and are kept in a hash, so script calls can reach
 * them by index. Removing a fixture clears the world's contact records and the fixture's data
 * before the library destroys it. Mass and density changes are checked against the library's
 * preconditions, including that the world is not stepping, so a refused call is reported instead
 * of reaching the library.
 */
#include "physics/physics_object.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <initializer_list>

#include "code/math_constants.h"
#include "physics/physics_joint.h"
#include "physics/physics_world.h"
#include "room/room.h"

namespace {
// The library's mass computation refuses a polygon without area.
bool HasArea(const b2Shape* shape) {
  // Circles, edges and chains pass; only polygons are measured.
  if (shape->GetType() != b2Shape::e_polygon) return true;
  const auto* polygon = static_cast<const b2PolygonShape*>(shape);
  float area = 0.0f;
  for (int i = 0; i < polygon->m_count; ++i)
    area += b2Cross(polygon->m_vertices[i], polygon->m_vertices[(i + 1) % polygon->m_count]);
  // A clockwise or collapsed polygon gives an area of 0 or less and fails.
  return 0.5f * area > 4.0f * b2_epsilon;
}
bool FiniteArgs(std::initializer_list<float> values) {
  // Every body setter passes its arguments through this one check and message.
  return CPhysicsWorld::CheckFinite(values, L"Body values must be finite");
}
}  // namespace

CPhysicsObject::~CPhysicsObject() {
  // The library would drop the body's joints silently: the registry deletes them first.
  CPhysicsJointFactory::DestroyJointsOf(m_pBody);
  // The body is destroyed in the world that owns it, reached through the body itself; the library
  // frees the body's fixtures along with it.
  m_pBody->GetWorld()->DestroyBody(m_pBody);
  m_fixtures.Clear(false);
}

void CPhysicsObject::SetAngularVelocity(float degrees) {
  if (!FiniteArgs({degrees})) return;
  // kDegToRadF turns degrees into radians, so 180 gives about 3.1416; a static body is only woken.
  if (m_pBody->GetType() != b2_staticBody) m_pBody->SetAngularVelocity(degrees * kDegToRadF);
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
  if (!FiniteArgs({vx, vy})) return;
  // A static body cannot move, so a non-zero velocity first makes it kinematic; a zero velocity
  // leaves it static.
  if ((vx != 0.0f || vy != 0.0f) && m_pBody->GetType() == b2_staticBody) m_pBody->SetType(b2_kinematicBody);
  if (m_pBody->GetType() != b2_staticBody) m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetPosition(float x, float y) {
  if (!FiniteArgs({x, y})) return;
  m_pBody->SetTransform(b2Vec2(x, y), m_pBody->GetAngle());
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
  if (!FiniteArgs({degrees})) return;
  m_pBody->SetTransform(m_pBody->GetPosition(), degrees * kDegToRadF);
  m_pBody->SetAwake(true);
}

void CPhysicsObject::ApplyForce(float x, float y, float fx, float fy) {
  // Static and kinematic bodies are skipped; the final true wakes the body.
  if (FiniteArgs({x, y, fx, fy}) && m_pBody->GetType() == b2_dynamicBody)
    m_pBody->ApplyForce(b2Vec2(fx, fy), b2Vec2(x, y), true);
}

void CPhysicsObject::ApplyImpulse(float x, float y, float ix, float iy) {
  if (FiniteArgs({x, y, ix, iy}) && m_pBody->GetType() == b2_dynamicBody)
    m_pBody->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(x, y), true);
}

void CPhysicsObject::ApplyLocalForce(float x, float y, float fx, float fy) {
  // Point and vector are turned into world coordinates by the body's current transform, then go
  // through the world-space version and its checks.
  const b2Vec2 point = m_pBody->GetWorldPoint(b2Vec2(x, y));
  const b2Vec2 force = m_pBody->GetWorldVector(b2Vec2(fx, fy));
  ApplyForce(point.x, point.y, force.x, force.y);
}

void CPhysicsObject::ApplyLocalImpulse(float x, float y, float ix, float iy) {
  const b2Vec2 point = m_pBody->GetWorldPoint(b2Vec2(x, y));
  const b2Vec2 impulse = m_pBody->GetWorldVector(b2Vec2(ix, iy));
  ApplyImpulse(point.x, point.y, impulse.x, impulse.y);
}

void CPhysicsObject::ApplyTorque(float torque) {
  if (FiniteArgs({torque}) && m_pBody->GetType() == b2_dynamicBody) m_pBody->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse) {
  if (FiniteArgs({impulse}) && m_pBody->GetType() == b2_dynamicBody) m_pBody->ApplyAngularImpulse(impulse, true);
}

void CPhysicsObject::SetMass(float mass, float centreX, float centreY, float inertia) {
  if (!FiniteArgs({mass, centreX, centreY, inertia})) return;
  b2MassData data;
  data.mass = mass;
  data.center.Set(centreX, centreY);
  data.I = inertia;
  // The library keeps the inertia about the centre: it must stay above 0 once the centre is taken off.
  const float effective = mass > 0.0f ? mass : 1.0f;
  const bool consistent = !(inertia > 0.0f) || m_pBody->IsFixedRotation() ||
                          inertia - effective * b2Dot(data.center, data.center) > 0.0f;
  if (!CPhysicsWorld::Check(consistent, L"Rotational inertia must exceed mass times the squared centre")) return;
  // The library does not allow mass changes while the world steps, so the call is refused here.
  if (!CPhysicsWorld::Check(!m_pBody->GetWorld()->IsLocked(), L"Mass set while the world steps")) return;
  m_pBody->SetMassData(&data);
}

int32_t CPhysicsObject::GetFixtureIndex(b2Fixture* fixture) {
  // The index is used up even when the fixture is not on the body, so a body never reuses an
  // index. A fixture that is not found is not entered, and FindFixture then gives null for that
  // index.
  const int32_t index = m_nextFixtureIndex++;
  for (b2Fixture* f = m_pBody->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    if (f != fixture) continue;
    m_fixtures.Insert(index, fixture);
    break;
  }
  return index;
}

bool CPhysicsObject::RemoveFixture(int32_t index) {
  b2Fixture* fixture = m_fixtures.Find(index);
  if (fixture == nullptr) return false;
  // A fixture refused during a step stays registered under its index.
  if (!CPhysicsWorld::Check(!m_pBody->GetWorld()->IsLocked(), L"Fixture removed while the world steps")) return false;
  m_fixtures.Delete(index);
  CPhysicsWorld* world = Run_Room != nullptr ? Run_Room->m_pPhysicsWorld : nullptr;
  // Contact records are cleared only when the body lives in the current room's world.
  if (world != nullptr && world->m_pWorld == m_pBody->GetWorld()) world->InvalidateFixture(fixture);
  // Data attached to the fixture is released before DestroyFixture frees the fixture itself.
  CPhysicsWorld::ReleaseFixtureData(fixture);
  m_pBody->DestroyFixture(fixture);
  return true;
}

float CPhysicsObject::GetFriction(int32_t index) {
  b2Fixture* f = m_fixtures.Find(index);
  // An unknown index gives 0, so a missing fixture and a friction of 0 read the same.
  return f != nullptr ? f->GetFriction() : 0.0f;
}

float CPhysicsObject::GetDensity(int32_t index) {
  b2Fixture* f = m_fixtures.Find(index);
  return f != nullptr ? f->GetDensity() : 0.0f;
}

float CPhysicsObject::GetRestitution(int32_t index) {
  b2Fixture* f = m_fixtures.Find(index);
  return f != nullptr ? f->GetRestitution() : 0.0f;
}

void CPhysicsObject::SetFriction(int32_t index, float value) {
  b2Fixture* f = m_fixtures.Find(index);
  // An unknown index is ignored silently, while a non-finite value is reported.
  if (f != nullptr && FiniteArgs({value})) f->SetFriction(value);
}

void CPhysicsObject::SetRestitution(int32_t index, float value) {
  b2Fixture* f = m_fixtures.Find(index);
  if (f != nullptr && FiniteArgs({value})) f->SetRestitution(value);
}

void CPhysicsObject::SetDensity(int32_t index, float value) {
  b2Fixture* f = m_fixtures.Find(index);
  if (f == nullptr) return;
  if (!CPhysicsWorld::Check(std::isfinite(value) && value >= 0.0f, L"Fixture density must be a number of 0 or more"))
    return;
  // Density 0 is allowed on any shape; a positive density on a polygon without area is refused,
  // because the mass computation would reject it.
  if (!CPhysicsWorld::Check(value == 0.0f || HasArea(f->GetShape()), L"A shape with density needs an area")) return;
  if (!CPhysicsWorld::Check(!m_pBody->GetWorld()->IsLocked(), L"Mass changed while the world steps")) return;
  f->SetDensity(value);
  // ResetMassData recomputes mass, centre and inertia from the densities of all fixtures, so a
  // mass set earlier through SetMass is replaced.
  m_pBody->ResetMassData();
}
