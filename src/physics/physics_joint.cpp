#include "physics/physics_joint.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "physics/physics_world.h"

Hash<CPhysicsJoint> CPhysicsJointFactory::ms_Joints(512);

namespace {
bool Unregister(CPhysicsJoint* joint) {
  if (joint == nullptr || !CPhysicsJointFactory::ms_Joints.Delete(joint->m_id)) return false;
  delete joint;
  return true;
}
}  // namespace

CPhysicsJoint* CPhysicsJointFactory::CreateJoint(CPhysicsWorld* world, const b2JointDef& def) {
  // The library asserts both bodies into its own world; a joint between worlds would abort the process.
  const bool bodiesOk = world != nullptr && def.bodyA != nullptr && def.bodyB != nullptr &&
                        def.bodyA->GetWorld() == world->m_pWorld && def.bodyB->GetWorld() == world->m_pWorld;
  if (!CPhysicsWorld::Check(bodiesOk, L"Joint bodies must both belong to the world")) return nullptr;
  if (!CPhysicsWorld::Check(!world->m_pWorld->IsLocked(), L"Joint created while the world steps")) return nullptr;
  b2Joint* made = world->m_pWorld->CreateJoint(&def);
  auto* joint = new CPhysicsJoint(++ms_LastJointID, made);
  made->GetUserData().pointer = static_cast<uintptr_t>(joint->m_id);
  ms_Joints.Insert(joint->m_id, joint);
  return joint;
}

bool CPhysicsJointFactory::DestroyJoint(CPhysicsWorld* world, uint32_t id) {
  CPhysicsJoint* joint = FindJoint(id);
  if (joint == nullptr) return false;
  b2Joint* library = joint->m_pJoint;
  Unregister(joint);
  b2World* owner = library->GetBodyA()->GetWorld();
  (world != nullptr && world->m_pWorld == owner ? world->m_pWorld : owner)->DestroyJoint(library);
  return true;
}

CPhysicsJoint* CPhysicsJointFactory::FindJoint(uint32_t id) {
  return id > static_cast<uint32_t>(INT32_MAX) ? nullptr : ms_Joints.Find(static_cast<int32_t>(id));
}

CPhysicsJoint* CPhysicsJointFactory::FindJoint(b2Joint* joint) {
  if (joint == nullptr) return nullptr;
  CPhysicsJoint* found = FindJoint(static_cast<uint32_t>(joint->GetUserData().pointer));
  return found != nullptr && found->m_pJoint == joint ? found : nullptr;
}

void CPhysicsJointFactory::DestroyJointsOf(b2Body* body) {
  for (b2JointEdge* edge = body->GetJointList(); edge != nullptr;) {
    b2JointEdge* next = edge->next;
    if (CPhysicsJoint* joint = FindJoint(edge->joint)) DestroyJoint(nullptr, static_cast<uint32_t>(joint->m_id));
    edge = next;
  }
}

void CPhysicsJointFactory::Forget(b2Joint* joint) { Unregister(FindJoint(joint)); }

void CPhysicsJointFactory::Clear() {
  ms_Joints.Clear(true);
  ms_LastJointID = 0;
}
