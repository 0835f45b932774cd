#include "room/layer_manager.h"

#include "room/layer.h"
#include "room/room.h"
#include "runner/instance.h"

CInstance* CLayerManager::m_pScriptInstance = nullptr;

CLayer* CLayerManager::GetLayerFromID(CRoom* room, int id) {
  if (room == nullptr) return nullptr;
  CLayer** layer = room->m_LayerLookup.Find(id);
  return layer != nullptr ? *layer : nullptr;
}

void CLayerManager::AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* inst) {
  if (room == nullptr || layer == nullptr || inst == nullptr) return;
  if ((inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0) return;
  inst->m_nLayerID = layer->m_id;
  inst->m_InstFlags |= INSTANCE_FLAG_ON_LAYER;
  inst->i_depth = static_cast<float>(layer->m_depth);
  ++layer->m_instanceCount;
}

void CLayerManager::RemoveInstance(CRoom* room, CInstance* inst) {
  if (inst == nullptr || (inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) == 0) return;
  CLayer* layer = GetLayerFromID(room, inst->m_nLayerID);
  if (layer != nullptr) --layer->m_instanceCount;
  inst->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
  inst->m_nLayerID = -1;
}

// The layer model's membership, building and copying come with the layers themselves; until then rooms
// have no layers to build, copy or choose.
void CLayerManager::AddInstance(CRoom*, CInstance*) {}
void CLayerManager::UpdateInstanceActivation(CRoom*, CInstance*) {}
int CLayerManager::GetLayerIDForInstance(CRoom*, int) { return -1; }
bool CLayerManager::BuildRoomLayers(CRoom*, const uint8_t*, int64_t, int64_t) { return true; }
void CLayerManager::DuplicateRoomLayers(CRoom*, CRoom*) {}

void CLayerManager::CleanRoomLayers(CRoom* room) {
  if (room == nullptr) return;
  room->m_Layers = CLayerList{};
  room->m_LayerLookup.Clear();
  room->m_ElementLookup.Clear();
  room->m_InstanceElementLookup.Clear();
  room->m_pLastElementLookedUp = nullptr;
}
