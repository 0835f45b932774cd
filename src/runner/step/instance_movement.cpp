// The movement pass of the game step.
#include "core/timing.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance_pool.h"
#include "runner/load/game_flags.h"
#include "runner/step/event_pass.h"
#include "runner/step/game_step.h"
#include "runner/step/profile_node.h"

bool HandleInstanceMovement(bool anyOnPath) {
  ProfileNode node(6, 5);
  CRoom* room = Run_Room;
  if (room == nullptr) return false;
  if (room->m_pPhysicsWorld != nullptr) {
    const int speed = g_isVorn ? static_cast<int>(g_GameTimer.GetFPS()) : room->m_speed;
    room->m_pPhysicsWorld->Update(speed, anyOnPath);
    return true;
  }
  const int64_t c = BeginEventPass();
  // The lines the move reads and writes (links, position, motion, both collision-list links) of the instance
  // made 16 after this one (see PrepareInstances): hints only.
  const size_t poolAhead = InstancePool_LookAheadBytes();
  for (CInstance* inst = room->m_Active.m_pFirst; inst != nullptr;) {
    CInstance* next = inst->m_pNext;
    inst->PrefetchStepLines(poolAhead);
    inst->Adapt_Speed();
    if (inst->Adapt_Path() && inst->m_CreateCounter <= c) Perform_Event(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
    inst->SetPosition(inst->i_x + inst->i_hspeed, inst->i_y + inst->i_vspeed);
    inst = next;
  }
  return false;
}
