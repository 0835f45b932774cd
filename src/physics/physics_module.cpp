#include "physics/physics_module.h"

#include "physics/physics_fixture.h"
#include "physics/physics_joint.h"
#include "physics/physics_lifecycle.h"
#include "physics/physics_world.h"

namespace {

// The debug drawing mode and the joint and fixture factories.
void Reset() {
  CPhysicsWorld::SetDebugMode(false);
  CPhysicsJointFactory::Clear();
  CPhysicsFixtureFactory::Clear();
}

constexpr BuiltinFamily kFamilies[] = {{"Physics..", InitPhysicsFunctions}};

}  // namespace

ModuleRecord const g_PhysicsModule = {"physics", nullptr, Reset, nullptr, kFamilies, {}, {}};
