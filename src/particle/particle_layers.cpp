/*
 * Ties particle systems to room layers by giving each system a layer particle element, and does
 * none of this while g_isVorn is false. A system remembers its element's id and, if it was put on
 * a layer, that layer's id, so the element can be removed and rebuilt. Removal sets the element id
 * back to -1. ParticleSystem_AddAllToLayers re-adds only systems whose id is -1, using their
 * remembered layer in Run_Room when it exists and otherwise their truncated depth. At creation,
 * ParticleLayers_PlaceNewSystem places an element carrying no system index.
 * ParticleLayers_AdoptPlacement then writes the index into that element and copies the placement
 * into the system.
 */
#include "particle/particle_layers.h"

#include "particle/particle_lifecycle.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/load/game_flags.h"

namespace {

// Removes the element with this id from the current room (an emptied dynamic layer goes with it).
void RemoveFromCurrentRoom(int elementID) {
  // An id of -1 means the system has no element, so the layer manager is not called.
  if (elementID != -1) CLayerManager::RemoveElement(Run_Room, elementID, true, false);
}

CLayerParticleElement* NewElement(int systemIndex) {
  CLayerParticleElement* element = CLayerManager::GetNewParticleElement();
  element->m_systemID = systemIndex;
  return element;
}

// An element no layer took goes back to its pool.
void ReturnIfUnplaced(CLayerParticleElement* element, int elementID) {
  if (elementID == -1) CLayerManager::ReturnElementToPool(element);
}

// Adds the system's element at its depth (truncated) in the current room.
int AddAtDepth(RParticleSystem* system, CLayerParticleElement* element) {
  return CLayerManager::AddNewElementAtDepth(Run_Room, Particle_TruncToInt(system->depth), element, true, true);
}

}  // namespace

bool ParticleLayers_PlaceNewSystem(int layerID, ParticleElementPlacement* placement) {
  placement->layerID = layerID;
  // Without the flag only the layer id is recorded, and the call still succeeds, so the system is
  // made without an element.
  if (!g_isVorn) return true;
  CLayerParticleElement* element = nullptr;
  int id = -1;
  if (layerID == -1) {
    element = CLayerManager::GetNewParticleElement();
    // When no layer is asked for, the element goes in at depth 0 of the running room.
    id = CLayerManager::AddNewElementAtDepth(Run_Room, 0, element, true, true);
  } else {
    CRoom* target = CLayerManager::GetTargetRoomObj();
    // A missing target room or layer fails the whole creation before any element is taken from the
    // pool.
    if (target == nullptr) return false;
    CLayer* layer = CLayerManager::GetLayerFromID(target, layerID);
    if (layer == nullptr) return false;
    element = CLayerManager::GetNewParticleElement();
    if (target != Run_Room) {
      // A layer in a room other than the running one cannot take the element now. The element is
      // therefore placed at depth 0 of the running room, while the placement still keeps the layer
      // id.
      id = CLayerManager::AddNewElementAtDepth(Run_Room, 0, element, true, true);
    } else {
      id = CLayerManager::AddNewElement(target, layer, element, true);
      // A failed add to a layer of the running room returns the element and fails creation. A
      // failed add at depth instead still succeeds, leaving the system without an element.
      if (id == -1) {
        CLayerManager::ReturnElementToPool(element);
        return false;
      }
    }
  }
  ReturnIfUnplaced(element, id);
  placement->element = id == -1 ? nullptr : element;
  placement->elementID = id;
  return true;
}

void ParticleLayers_AdoptPlacement(int index, RParticleSystem* system, const ParticleElementPlacement& placement,
                                   bool persistent) {
  if (!g_isVorn) return;
  system->m_elementID = placement.elementID;
  system->m_volatile = !persistent;
  // The element was taken without a system index, so the index is written into it here.
  if (placement.element != nullptr) placement.element->m_systemID = index;
  if (placement.layerID != -1) {
    system->m_origLayerID = placement.layerID;
    // A system placed on a layer takes that layer's depth.
    if (placement.element != nullptr && placement.element->m_layer != nullptr)
      system->depth = static_cast<float>(placement.element->m_layer->m_depth);
  }
}

void ParticleLayers_RemoveElement(RParticleSystem* system) {
  RemoveFromCurrentRoom(system->m_elementID);
  system->m_elementID = -1;
}

void ParticleSystem_Layer(int index, int layerID) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (s == nullptr || !g_isVorn) return;
  // The old id stays stored: when the target room is not the current one no element is added, and the
  // system is drawn through layers again once its depth is set or the room ends.
  RemoveFromCurrentRoom(s->m_elementID);
  CLayerParticleElement* element = NewElement(index);
  s->m_origLayerID = layerID;
  int placed = -1;
  CRoom* target = CLayerManager::GetTargetRoomObj();
  if (target != nullptr) {
    CLayer* layer = CLayerManager::GetLayerFromID(target, layerID);
    if (layer != nullptr && target == Run_Room) {
      placed = s->m_elementID = CLayerManager::AddNewElement(target, layer, element, true);
      if (placed == -1) RemoveFromCurrentRoom(element->m_id);
    }
    if (s->m_elementID == -1) placed = s->m_elementID = AddAtDepth(s, element);
  }
  ReturnIfUnplaced(element, placed);
}

void ParticleSystem_ChangeDepth(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (s == nullptr || !g_isVorn) return;
  RemoveFromCurrentRoom(s->m_elementID);
  CLayerParticleElement* element = NewElement(index);
  // Forgetting the layer makes AddAllToLayers put the system back at its depth rather than on a
  // layer.
  s->m_origLayerID = -1;
  s->m_elementID = AddAtDepth(s, element);
  ReturnIfUnplaced(element, s->m_elementID);
}

void ParticleSystem_AddAllToLayers() {
  if (!g_isVorn) return;
  for (int32_t i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (s == nullptr || s->m_elementID != -1) continue;
    CLayerParticleElement* element = NewElement(i);
    if (s->m_origLayerID != -1) {
      if (CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, s->m_origLayerID))
        s->m_elementID = CLayerManager::AddNewElement(Run_Room, layer, element, true);
    }
    // This also catches a remembered layer missing from Run_Room or refusing the element.
    if (s->m_elementID == -1) s->m_elementID = AddAtDepth(s, element);
    ReturnIfUnplaced(element, s->m_elementID);
  }
}

void ParticleSystem_RemoveAllFromLayers() {
  for (int32_t i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (s == nullptr) continue;
    ParticleLayers_RemoveElement(s);
    // Systems created as not persistent are destroyed once their element is gone, so only
    // persistent ones remain for AddAllToLayers to re-add.
    if (s->m_volatile) ParticleSystem_Destroy(i);
  }
}
