/*
 * Script-callable functions for the room's physics particle system: creating and deleting
 * particles, building and querying particle groups, copying particle data into buffers, and
 * reading or setting the system parameters. Each function first gets the current room's world
 * through ParticleWorld, which also presets the result to -1, so any function that returns early
 * or sets no value yields -1. Arguments are read by position and handed to CPhysicsWorld methods.
 * Buffers and sprites are looked up by index through g_PhysicsParticleServices. Group creation is
 * forwarded as a begin call, shape calls, point additions and an end call whose value is returned.
 */
#include "physics/particle_functions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "physics/particle_services.h"
#include "physics/physics_world.h"
#include "room/room.h"

namespace {
constexpr float kDegToRad = 0.017453292f;

// The current room's world with the result set to -1, or null after reporting "<name>() The current room does
// not have a physics world representation".
CPhysicsWorld* ParticleWorld(RValue& result, const char* name) {
  // -1 is set before the world check, so every early exit, including a missing world or a bad
  // buffer, leaves -1 as the result.
  Result_SetReal(result, -1.0);
  CPhysicsWorld* world = Run_Room != nullptr ? Run_Room->m_pPhysicsWorld : nullptr;
  if (world == nullptr) {
    const std::string text = std::string(name) + "() The current room does not have a physics world representation";
    Error_Show_Action(text.c_str(), false);
  }
  return world;
}

// The buffer named by argument i, or null after the report "Illegal Buffer Index".
IBuffer* ParticleBuffer(int argc, RValue* args, int i) {
  // The index argument is looked up by the particle services; a null buffer is reported here so
  // callers need only skip the work.
  IBuffer* buffer = g_PhysicsParticleServices.findBuffer(ArgInt32(argc, args, i));
  if (buffer == nullptr) Error_Show_Action("Illegal Buffer Index", false);
  return buffer;
}

// The int32 is reinterpreted, so negative arguments wrap: -1 becomes 4294967295.
uint32_t ArgUnsigned(int argc, RValue* args, int i) { return static_cast<uint32_t>(ArgInt32(argc, args, i)); }

// The sprite a sprite argument names, or null.
CSprite* ArgSprite(int argc, RValue* args, int i) {
  // Unlike buffers, a missing sprite is not reported; null goes on to the draw call.
  return g_PhysicsParticleServices.findSprite(ArgInt32(argc, args, i));
}
}  // namespace

// ---- particles ----

MX_BUILTIN(F_PhysicsCreateParticle) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_create");
  if (world == nullptr) return;
  const int32_t index =
      world->CreateParticle(ArgUnsigned(argc, args, 0), ArgFloat(argc, args, 1), ArgFloat(argc, args, 2),
                            ArgFloat(argc, args, 3), ArgFloat(argc, args, 4), ArgUnsigned(argc, args, 5),
                            ArgFloat(argc, args, 6), ArgInt32(argc, args, 7));
  // The index from CreateParticle replaces the preset -1.
  Result_SetReal(result, index);
}

MX_BUILTIN(F_PhysicsDestroyParticle) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_delete"))
    world->DeleteParticle(ArgInt32(argc, args, 0));
}

MX_BUILTIN(F_PhysicsDestroyParticleRegionCircle) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_delete_region_circle"))
    world->DeleteParticleCircleRegion(ArgFloat(argc, args, 0), ArgFloat(argc, args, 1), ArgFloat(argc, args, 2));
}

MX_BUILTIN(F_PhysicsDestroyParticleRegionBox) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_delete_region_box"))
    world->DeleteParticleBoxRegion(ArgFloat(argc, args, 0), ArgFloat(argc, args, 1), ArgFloat(argc, args, 2),
                                   ArgFloat(argc, args, 3));
}

MX_BUILTIN(F_PhysicsDestroyParticleRegionPoly) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_delete_region_poly");
  if (world == nullptr) return;
  // Only the first 8 pairs can be used: the rest of a long list is not read.
  float numbers[16];
  // Argument 0 names the list, and room for 16 floats is given. A count of zero or less means
  // nothing was read, so no region is deleted.
  const int32_t count = g_PhysicsParticleServices.listNumbers(ArgInt32(argc, args, 0), numbers, 16);
  if (count <= 0) return;
  // An odd count drops the last number, so 5 numbers give 2 pairs, and anything beyond 16 numbers
  // still gives 8.
  const int32_t pairs = std::min(count / 2, 8);
  world->DeleteParticlePolyRegion(numbers, pairs);
}

MX_BUILTIN(F_PhysicsSetParticleFlags) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_delete"))
    world->SetParticleFlags(ArgInt32(argc, args, 0), ArgUnsigned(argc, args, 1));
}

MX_BUILTIN(F_PhysicsSetParticleCategoryFlags) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_delete"))
    world->SetParticleCategoryFlags(ArgInt32(argc, args, 0), ArgUnsigned(argc, args, 1));
}

MX_BUILTIN(F_PhysicsDrawParticles) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particles_draw"))
    world->DrawParticles(ArgUnsigned(argc, args, 0), ArgInt32(argc, args, 1), ArgSprite(argc, args, 2),
                         ArgInt32(argc, args, 3));
}

// Argument 6 arrives in degrees and is converted to radians before the world sees it.
MX_BUILTIN(F_PhysicsDrawParticlesExt) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particles_draw"))
    world->DrawParticlesExt(ArgUnsigned(argc, args, 0), ArgInt32(argc, args, 1), ArgSprite(argc, args, 2),
                            ArgInt32(argc, args, 3), ArgFloat(argc, args, 4), ArgFloat(argc, args, 5),
                            ArgFloat(argc, args, 6) * kDegToRad, ArgUnsigned(argc, args, 7),
                            ArgFloat(argc, args, 8));
}

MX_BUILTIN(F_PhysicsParticleCount) {
  // The live particle count, returned as a real.
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_count"))
    Result_SetReal(result, world->m_particles.Count());
}

MX_BUILTIN(F_PhysicsParticleData) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_data");
  if (world == nullptr) return;
  // Here the buffer is argument 0 and argument 1 is passed as unsigned; a bad buffer index is
  // reported and leaves -1.
  if (IBuffer* buffer = ParticleBuffer(argc, args, 0)) world->GetParticleData(buffer, ArgUnsigned(argc, args, 1));
}

MX_BUILTIN(F_PhysicsParticleDataParticle) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_get_data_particle");
  if (world == nullptr) return;
  // The particle index is argument 0, so the buffer comes second.
  if (IBuffer* buffer = ParticleBuffer(argc, args, 1))
    world->GetParticleDataParticle(ArgInt32(argc, args, 0), buffer, ArgUnsigned(argc, args, 2));
}

// ---- groups ----

MX_BUILTIN(F_PhysicsBeginParticleGroup) {
  // Twelve arguments are forwarded in order, with three of them read as unsigned.
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_begin"))
    world->BeginParticleGroup(ArgUnsigned(argc, args, 0), ArgUnsigned(argc, args, 1), ArgFloat(argc, args, 2),
                              ArgFloat(argc, args, 3), ArgFloat(argc, args, 4), ArgFloat(argc, args, 5),
                              ArgFloat(argc, args, 6), ArgFloat(argc, args, 7), ArgUnsigned(argc, args, 8),
                              ArgFloat(argc, args, 9), ArgFloat(argc, args, 10), ArgInt32(argc, args, 11));
}

MX_BUILTIN(F_PhysicsParticleGroupSetCircle) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_circle"))
    world->ParticleGroupCircle(ArgFloat(argc, args, 0));
}

MX_BUILTIN(F_PhysicsParticleGroupSetBox) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_box"))
    world->ParticleGroupBox(ArgFloat(argc, args, 0), ArgFloat(argc, args, 1));
}

MX_BUILTIN(F_PhysicsParticleGroupSetPoly) {
  // No size is given for a polygon; its points come through ParticleGroupAddPoint.
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_polygon")) world->ParticleGroupPoly();
}

MX_BUILTIN(F_PhysicsParticleGroupAddPoint) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_add_point"))
    world->ParticleGroupAddPoint(ArgFloat(argc, args, 0), ArgFloat(argc, args, 1));
}

MX_BUILTIN(F_PhysicsEndParticleGroup) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_end"))
    Result_SetReal(result, world->EndParticleGroup());
}

MX_BUILTIN(F_PhysicsJoinParticleGroups) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_join"))
    world->JoinParticleGroups(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1));
}

MX_BUILTIN(F_PhysicsDeleteParticleGroup) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_delete"))
    world->DeleteParticleGroup(ArgInt32(argc, args, 0));
}

MX_BUILTIN(F_PhysicsParticleGroupCount) {
  // The count for the group in argument 0.
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_count"))
    Result_SetReal(result, world->GetParticleGroupCount(ArgInt32(argc, args, 0)));
}

MX_BUILTIN(F_PhysicsParticleDataGroup) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_get_data");
  if (world == nullptr) return;
  // As with single particles, the group comes first and the buffer is argument 1.
  if (IBuffer* buffer = ParticleBuffer(argc, args, 1))
    world->GetParticleDataGroup(ArgInt32(argc, args, 0), buffer, ArgUnsigned(argc, args, 2));
}

// The group getters: the result is the query of the slot argument.
#define MX_GROUP_GETTER(handler, name, query)                               \
  MX_BUILTIN(handler) {                                                     \
    if (CPhysicsWorld* world = ParticleWorld(result, name))                 \
      Result_SetReal(result, world->query(ArgInt32(argc, args, 0)));        \
  }
// Each expansion defines one handler that reads the group from argument 0; the query's value
// replaces -1, and a missing world leaves -1.
MX_GROUP_GETTER(F_PhysicsParticleGroupMass, "physics_particle_group_get_mass", GetParticleGroupMass)
MX_GROUP_GETTER(F_PhysicsParticleGroupInertia, "physics_particle_group_get_inertia", GetParticleGroupInertia)
MX_GROUP_GETTER(F_PhysicsParticleGroupCentreX, "physics_particle_group_get_centre_x", GetParticleGroupCentreX)
MX_GROUP_GETTER(F_PhysicsParticleGroupCentreY, "physics_particle_group_get_centre_y", GetParticleGroupCentreY)
MX_GROUP_GETTER(F_PhysicsParticleGroupVelX, "physics_particle_group_get_vel_x", GetParticleGroupVelocityX)
MX_GROUP_GETTER(F_PhysicsParticleGroupVelY, "physics_particle_group_get_vel_y", GetParticleGroupVelocityY)
// Reports the get_x text, as it always has.
MX_GROUP_GETTER(F_PhysicsParticleGroupAngVel, "physics_particle_group_get_x", GetParticleGroupOmega)
MX_GROUP_GETTER(F_PhysicsParticleGroupX, "physics_particle_group_get_x", GetParticleGroupX)
MX_GROUP_GETTER(F_PhysicsParticleGroupY, "physics_particle_group_get_y", GetParticleGroupY)
MX_GROUP_GETTER(F_PhysicsParticleGroupAngle, "physics_particle_group_get_angle", GetParticleGroupAngle)
MX_GROUP_GETTER(F_PhysicsGetParticleGroupFlags, "physics_particle_create", GetParticleGroupFlags)
#undef MX_GROUP_GETTER

MX_BUILTIN(F_PhysicsSetParticleGroupFlags) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_group_delete"))
    world->SetParticleGroupFlags(ArgInt32(argc, args, 0), ArgUnsigned(argc, args, 1));
}

// ---- system parameters ----

MX_BUILTIN(F_PhysicsParticleMaxCount) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_max_count"))
    Result_SetReal(result, world->m_particles.m_maxCount);
}

MX_BUILTIN(F_PhysicsParticleRadius) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_radius"))
    Result_SetReal(result, world->m_particles.m_radius / world->m_pixelToMetreScale);
}

MX_BUILTIN(F_PhysicsParticleDensity) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_density"))
    Result_SetReal(result, world->m_particles.m_density);
}

MX_BUILTIN(F_PhysicsParticleDamping) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_damping"))
    Result_SetReal(result, world->m_particles.m_damping);
}

MX_BUILTIN(F_PhysicsParticleGravityScale) {
  if (CPhysicsWorld* world = ParticleWorld(result, "physics_particle_gravity_scale"))
    Result_SetReal(result, world->m_particles.m_gravityScale);
}

// The setters keep the old value for one the particles cannot use (checked like the library's preconditions).
MX_BUILTIN(F_PhysicsParticleSetMaxCount) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_set_max_count");
  if (world == nullptr) return;
  const int32_t count = ArgInt32(argc, args, 0);
  // Check gets the condition and the message; only a passing result stores the value, so a
  // negative count leaves the old maximum.
  if (CPhysicsWorld::Check(count >= 0, L"Particle maximum count must be 0 or more")) world->m_particles.m_maxCount = count;
}

MX_BUILTIN(F_PhysicsParticleSetRadius) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_set_radius");
  if (world == nullptr) return;
  // Pixels are converted to metres before the test, so the stored value is in metres; NaN,
  // infinity and non-positive values fail and the old radius stays.
  const float radius = ArgFloat(argc, args, 0) * world->m_pixelToMetreScale;
  if (CPhysicsWorld::Check(std::isfinite(radius) && radius > 0.0f, L"Particle radius must be a number above 0"))
    world->m_particles.m_radius = radius;
}

MX_BUILTIN(F_PhysicsParticleSetDensity) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_set_radius");
  if (world == nullptr) return;
  // Density is stored without scaling.
  const float density = ArgFloat(argc, args, 0);
  if (CPhysicsWorld::Check(std::isfinite(density) && density > 0.0f, L"Particle density must be a number above 0"))
    world->m_particles.m_density = density;
}

MX_BUILTIN(F_PhysicsParticleSetDamping) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_set_damping");
  if (world == nullptr) return;
  const float damping = ArgFloat(argc, args, 0);
  // Unlike radius and density, a damping of 0 is accepted.
  if (CPhysicsWorld::Check(std::isfinite(damping) && damping >= 0.0f, L"Particle damping must be 0 or more"))
    world->m_particles.m_damping = damping;
}

MX_BUILTIN(F_PhysicsParticleSetGravityScale) {
  CPhysicsWorld* world = ParticleWorld(result, "physics_particle_set_gravity_scale");
  if (world == nullptr) return;
  const float scale = ArgFloat(argc, args, 0);
  // Zero and negative scales are accepted; only NaN or infinity keep the old value.
  if (CPhysicsWorld::Check(std::isfinite(scale), L"Particle gravity scale must be a finite number"))
    world->m_particles.m_gravityScale = scale;
}
