#include "room/layer_manager.h"

#include "room/layer.h"
#include "room/room.h"
#include "runner/instance.h"

CInstance* CLayerManager::m_pScriptInstance = nullptr;

CLayer* CLayerManager::GetLayerFromID(CRoom* room, int id) {
  return room != nullptr ? room->m_LayerLookup.Find(id) : nullptr;
}

void CLayerManager::AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* inst) {
  if (room == nullptr || layer == nullptr || inst == nullptr) return;
  if ((inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0) return;
  inst->m_nLayerID = layer->m_id;
  inst->m_InstFlags |= INSTANCE_FLAG_ON_LAYER;
  inst->i_depth = static_cast<float>(layer->m_depth);
  ++layer->m_instanceCount;
}

void CLayerManager::AddInstance(CRoom* room, CInstance* inst) {
  if (inst != nullptr) AddInstanceToLayer(room, GetLayerFromID(room, inst->m_nLayerID), inst);
}

void CLayerManager::RemoveInstance(CRoom* room, CInstance* inst) {
  if (inst == nullptr || (inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) == 0) return;
  CLayer* layer = GetLayerFromID(room, inst->m_nLayerID);
  if (layer != nullptr) --layer->m_instanceCount;
  inst->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
  inst->m_nLayerID = -1;
}
