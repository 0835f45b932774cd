#include "physics/physics_world.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <cmath>

#include "code/error.h"
#include "code/math_constants.h"
#include "physics/physics_fixture.h"
#include "physics/physics_object.h"
#include "runner/instance.h"
#include "runner/object_type.h"

namespace {
bool Involves(b2Contact* contact, CInstance* inst) {
  if (contact == nullptr || inst == nullptr) return false;
  uintptr_t self = reinterpret_cast<uintptr_t>(inst);
  return contact->GetFixtureA()->GetBody()->GetUserData().pointer == self ||
         contact->GetFixtureB()->GetBody()->GetUserData().pointer == self;
}

}  // namespace

CPhysicsWorld::CPhysicsWorld(float pixelToMetreScale, int updateRate)
    : m_pixelToMetreScale(pixelToMetreScale), m_updateRate(updateRate) {}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld* other)
    : CPhysicsWorld(other->m_pixelToMetreScale, other->m_updateRate) {
  m_world.SetGravity(other->m_world.GetGravity());
}

CPhysicsWorld::~CPhysicsWorld() {
  for (b2Body* body = m_world.GetBodyList(); body != nullptr;) {
    b2Body* next = body->GetNext();
    auto* inst = reinterpret_cast<CInstance*>(body->GetUserData().pointer);
    if (inst != nullptr && inst->m_pPhysicsObject != nullptr && inst->m_pPhysicsObject->m_pBody == body) {
      delete inst->m_pPhysicsObject;  // destroys the body
      inst->m_pPhysicsObject = nullptr;
    }
    body = next;
  }
}

void CPhysicsWorld::SetGravity(float x, float y) { m_world.SetGravity(b2Vec2(x, y)); }

int32_t CPhysicsWorld::CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY) {
  const b2Shape* shape = fixture->Finalise() ? fixture->Shape() : nullptr;
  if (shape == nullptr) {
    const char* name = instance->m_pObject != nullptr ? instance->m_pObject->m_pName : "<undefined>";
    QJError("No fixture shape data present for %s\n", name);
    return -1;
  }
  b2BodyType type = fixture->m_def.density > 0.0f ? b2_dynamicBody
                                                   : (fixture->m_kinematic ? b2_kinematicBody : b2_staticBody);
  b2FixtureDef def = fixture->m_def;
  def.shape = shape;
  if (CPhysicsObject* existing = instance->m_pPhysicsObject) {
    if (existing->m_pBody->GetFixtureList() == nullptr) existing->m_pBody->SetType(type);
    existing->m_pBody->CreateFixture(&def);
    return existing->m_nextFixtureIndex++;
  }
  b2BodyDef body;
  body.type = type;
  body.angle = instance->i_imageangle * -kDegToRadF;  // the body turns the other way
  float rx = 0.0f, ry = 0.0f;
  if (offsetX != 0.0f || offsetY != 0.0f) {
    const float c = std::cos(body.angle), s = std::sin(body.angle);
    rx = c * offsetX - s * offsetY;
    ry = s * offsetX + c * offsetY;
  }
  body.position.Set((instance->i_x - rx) * m_pixelToMetreScale, (instance->i_y - ry) * m_pixelToMetreScale);
  body.linearDamping = fixture->m_linearDamping;
  body.angularDamping = fixture->m_angularDamping;
  body.awake = fixture->m_awake;
  body.userData.pointer = reinterpret_cast<uintptr_t>(instance);
  auto* object = new CPhysicsObject(m_world.CreateBody(&body));
  object->m_pBody->CreateFixture(&def);
  object->m_offsetX = offsetX;
  object->m_offsetY = offsetY;
  object->m_prevX = body.position.x;
  object->m_prevY = body.position.y;
  instance->m_pPhysicsObject = object;
  return object->m_nextFixtureIndex++;
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object) { delete object; }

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
