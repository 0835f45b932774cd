#include "physics/physics_world.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

namespace {
bool Involves(b2Contact* contact, CInstance* inst) {
  if (contact == nullptr || inst == nullptr) return false;
  uintptr_t self = reinterpret_cast<uintptr_t>(inst);
  return contact->GetFixtureA()->GetBody()->GetUserData().pointer == self ||
         contact->GetFixtureB()->GetBody()->GetUserData().pointer == self;
}
}  // namespace

int CPhysicsWorld::GetCurrentContactPointCount(CInstance* inst) const {
  return Involves(m_pCurrentContact, inst) ? m_pCurrentContact->GetManifold()->pointCount : 0;
}

bool CPhysicsWorld::GetCurrentContactPosition(CInstance* inst, int i, float& x, float& y) const {
  if (i < 0 || i >= GetCurrentContactPointCount(inst)) return false;
  b2WorldManifold world;
  m_pCurrentContact->GetWorldManifold(&world);
  x = world.points[i].x / m_pixelToMetreScale;
  y = world.points[i].y / m_pixelToMetreScale;
  return true;
}

bool CPhysicsWorld::GetCurrentContactNormal(CInstance* inst, int i, float& x, float& y) const {
  if (i < 0 || i >= GetCurrentContactPointCount(inst)) return false;
  b2WorldManifold world;
  m_pCurrentContact->GetWorldManifold(&world);
  x = world.normal.x;
  y = world.normal.y;
  return true;
}

void CPhysicsWorld::Update(int, bool) {}
