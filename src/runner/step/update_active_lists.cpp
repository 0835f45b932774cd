#include "runner/step/update_active_lists.h"

#include "particle/particle_lifecycle.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"
#include "runner/step/instance_change.h"
#include "runner/step/instance_change_depth.h"
#include "runner/step/profile_node.h"

List<int32_t> g_ParticleDepthChange;

void ProcessActivateDeactiveLists() {
  if (CRoom* room = Run_Room) {
    // An instance destroyed while deactivated is removed once it is active again: those about to move to
    // the active list are counted for that removal.
    for (const CInstance* inst = room->m_Deactive.m_pFirst; inst != nullptr; inst = inst->m_pNext)
      if (inst->IsMarked() && !inst->IsDeactivated()) ++CInstance::ms_markedCount;
    room->UpdateActive();
  }
  g_InstanceActivateDeactive.Clear();
}

void ChangeInstanceTypes() {
  for (int32_t i = 0; i < g_InstanceChangeArray.count; ++i) g_InstanceChangeArray.items[i]->RelinkObjectTypes();
  g_InstanceChangeArray.Clear();
}

void ChangeInstanceDepths() {
  CRoom* room = Run_Room;
  if (room != nullptr && g_isVorn) {
    // The layer model orders instances by their layers.
    for (int32_t i = 0; i < g_InstanceChangeDepth.count; ++i)
      CLayerManager::ChangeInstanceDepth(room, g_InstanceChangeDepth.items[i]);
  } else if (room != nullptr) {
    CInstanceList& list = room->m_Active;
    for (int32_t i = 0; i < g_InstanceChangeDepth.count; ++i) {
      CInstance* inst = g_InstanceChangeDepth.items[i];
      if (!inst->IsDeactivated()) list.Remove(inst);
    }
    for (int32_t i = 0; i < g_InstanceChangeDepth.count; ++i) {
      CInstance* inst = g_InstanceChangeDepth.items[i];
      if (!inst->IsDeactivated()) room->InsertByDepth(inst);
    }
  }
  g_InstanceChangeDepth.Clear();
}

void ChangeParticleDepths() {
  for (int32_t i = 0; i < g_ParticleDepthChange.count; ++i) ParticleSystem_ChangeDepth(g_ParticleDepthChange.items[i]);
  g_ParticleDepthChange.Clear();
}

void UpdateActiveLists() {
  ProfileNode node(6, 7);
  if (g_InstanceActivateDeactive.count != 0) ProcessActivateDeactiveLists();
  if (g_InstanceChangeArray.count != 0) ChangeInstanceTypes();
  if (g_InstanceChangeDepth.count != 0) ChangeInstanceDepths();
  if (g_ParticleDepthChange.count != 0) ChangeParticleDepths();
}

void RemoveFromActiveLists(CInstance* inst) {
  const bool activating = g_InstanceActivateDeactive.count != 0;
  g_InstanceActivateDeactive.Remove(inst);
  g_InstanceChangeDepth.Remove(inst);
  g_InstanceChangeArray.Remove(inst);
  // The room forgets an instance that dies while activation changes wait. Unlinking an instance that the
  // room's lists do not hold (already unlinked, a carried copy, another room's) would cut those lists, so
  // the room is told only when it holds the instance.
  CRoom* room = Run_Room;
  if (activating && room != nullptr && room->HoldsInstance(inst))
    room->RemoveDeadInstance(inst);
}
