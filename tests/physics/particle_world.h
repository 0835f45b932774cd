#pragma once
// The fixture of the particle tests: a current room with a physics world of 0.1 metres per pixel and update
// speed 60, the particle services of the runner installed, errors logged without the error window; all of it
// undone afterwards.
#include <gtest/gtest.h>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "physics/particle_services.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "runner/hooks/physics_particle_services.h"
#include "support/shared_state.h"
#include "physics_room.h"

class ParticleWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPhysicsRoom(room);
    room.m_pPhysicsWorld = new CPhysicsWorld(0.1f, 60);
    INITIALIZE_Physics_ParticleServices();
  }
  void TearDown() override {
    delete room.m_pPhysicsWorld;
    room.m_pPhysicsWorld = nullptr;
    Run_Room = nullptr;
    FreeAllBuffers();
    FINALIZE_DataStructures();
    CPhysicsWorld::SetDebugMode(false);
    PhysicsParticleServices_Reset();
    INITIALIZE_Code_Error();
  }
  CPhysicsWorld& World() { return *room.m_pPhysicsWorld; }
  CParticleSystem& Particles() { return World().m_particles; }

  CRoom room;
};
