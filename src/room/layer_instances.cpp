// Instances on layers: placing an instance on a layer (by its layer id, else on a dynamic layer of its
// depth), moving its element by activation, taking it off, and re-homing it when its depth changes.
#include <cmath>

#include "core/console.h"
#include "core/float_to_int.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"

namespace {
// The flag, not m_nLayerID, says whether the instance is placed; each add path returns early when
// it is set and each remove path when it is clear.
bool OnLayer(const CInstance* inst) { return (inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0; }

// Maps an instance id to its element through the room's instance map; null when the instance has
// none. A found element may still have a null m_pInstance, which means it is unbound.
CLayerInstanceElement* ElementOfInstance(CRoom* room, int id) {
  CLayerInstanceElement** found = room->m_InstanceElementLookup.Find(id);
  return found != nullptr ? *found : nullptr;
}

// Takes an instance element off its layer and out of the room's maps, returning it to its pool; a dynamic
// layer left empty goes too.
void DropInstanceElement(CRoom* room, CLayer* layer, CLayerInstanceElement* element) {
  room->m_ElementLookup.Delete(element->m_id);
  room->m_InstanceElementLookup.Delete(element->m_instanceID);
  // The cached pointer is cleared so it cannot point at an element once that element is back in
  // the pool.
  if (room->m_pLastElementLookedUp == element) room->m_pLastElementLookedUp = nullptr;
  layer->m_elements.Remove(element);
  CLayerManager::ReturnElementToPool(element);
  // Emptied dynamic layers go at once. A named layer stays even with no elements.
  if (layer->m_dynamic && layer->m_elements.m_Count == 0) CLayerManager::RemoveLayer(room, layer->m_id);
}
}  // namespace

// Does nothing unless g_isVorn is set, or when the instance is already on a layer. A valid
// m_nLayerID wins. An id of -1, or one naming no layer, falls back to depth: with depth 100 the
// first dynamic layer of depth 100 is used, or a new one is made.
void CLayerManager::AddInstance(CRoom* room, CInstance* inst) {
  if (!g_isVorn || room == nullptr || inst == nullptr || OnLayer(inst)) return;
  if (inst->m_nLayerID != -1) {
    if (CLayer* layer = GetLayerFromID(room, inst->m_nLayerID)) return AddInstanceToLayer(room, layer, inst);
  }
  // Only dynamic layers are chosen by depth, even when a named layer has exactly that depth.
  const int depth = DoubleToInt32(inst->i_depth);
  CLayer* layer = GetLayerWithDepth(room, depth, true);
  AddInstanceToLayer(room, layer != nullptr ? layer : AddDynamicLayer(room, depth), inst);
}

void CLayerManager::AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* inst) {
  if (room == nullptr || layer == nullptr || inst == nullptr || OnLayer(inst)) return;
  CLayerInstanceElement* element = ElementOfInstance(room, inst->i_id);
  const bool reused = element != nullptr;
  // A bound element means the instance is already placed, so the call only warns.
  if (reused && element->m_pInstance != nullptr) {
    dbg_csol->Output("Attempting to add instance %d multiple times to a layer", inst->i_id);
    return;
  }
  if (!reused) {
    element = GetNewInstanceElement();
    // Element ids come from the manager's shared counter, post-incremented, so the first element
    // gets 0.
    element->m_id = m_CurrentElementID++;
    element->m_instanceID = inst->i_id;
  } else if (element->m_layer != nullptr) {
    // An unbound element made for this instance stays where it is: the instance joins its layer.
    layer = element->m_layer;
  }
  element->m_pInstance = inst;
  inst->m_nLayerID = layer->m_id;
  inst->m_InstFlags |= INSTANCE_FLAG_ON_LAYER;
  // The instance's depth snaps to the layer's depth, so a later ChangeInstanceDepth sees no
  // difference until the depth is set again.
  inst->i_depth = static_cast<float>(layer->m_depth);
  element->m_bRuntimeDataInitialised = true;
  // A new element is linked through AddElementToLayer with its deactivation state. A reused one is
  // already in a list, so it is only relinked, and only when the instance is deactivated.
  if (!reused)
    AddElementToLayer(room, layer, element, inst->IsDeactivated());
  else if (inst->IsDeactivated())
    UpdateInstanceActivation(room, inst);
}

// Active instance elements go to the front of their layer's list and deactivated ones to the back,
// so deactivated instances trail.
void CLayerManager::UpdateInstanceActivation(CRoom* room, CInstance* inst) {
  if (!g_isVorn || room == nullptr || inst == nullptr || !OnLayer(inst)) return;
  CLayer* layer = GetLayerFromID(room, inst->m_nLayerID);
  CLayerInstanceElement* element = ElementOfInstance(room, inst->i_id);
  // The element's own m_layer is relinked, not the layer found from the instance's id. Both must
  // exist or nothing moves.
  if (layer == nullptr || element == nullptr || element->m_layer == nullptr) return;
  // Relinked within its own list: the count stays.
  LinkedList<CLayerElementBase>& list = element->m_layer->m_elements;
  list.Remove(element);
  if (inst->IsDeactivated())
    list.Append(element);
  else
    list.Prepend(element);
}

// Every deactivated instance element ends up at the end of the list. The walk goes toward the
// front through the saved m_pPrev, so a moved element is never visited again. Example:
// A(deactivated), B, C(deactivated) becomes B, C, A.
void CLayerManager::SortDeactivatedInstances(CLayer* layer) {
  if (layer == nullptr) return;
  LinkedList<CLayerElementBase>& list = layer->m_elements;
  for (CLayerElementBase* e = list.m_pLast; e != nullptr;) {
    CLayerElementBase* prev = e->m_pPrev;
    if (e->m_type == eLayerElementType_Instance) {
      CInstance* inst = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
      if (inst != nullptr && inst->IsDeactivated()) {
        list.Remove(e);
        list.Append(e);
      }
    }
    e = prev;
  }
}

// When the instance's layer id no longer resolves, only the flag and id are cleared, so the
// instance can be placed again.
void CLayerManager::RemoveInstance(CRoom* room, CInstance* inst) {
  if (inst == nullptr || !OnLayer(inst)) return;
  if (CLayer* layer = GetLayerFromID(room, inst->m_nLayerID))
    return RemoveInstanceFromLayer(room, layer, inst);
  inst->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
  inst->m_nLayerID = -1;
}

void CLayerManager::RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* inst) {
  if (room == nullptr || layer == nullptr || inst == nullptr || !OnLayer(inst)) return;
  CLayerInstanceElement* element = ElementOfInstance(room, inst->i_id);
  if (element == nullptr || element->m_layer == nullptr) return;
  // On a mismatch the instance stays flagged as on a layer, and nothing is removed.
  if (element->m_layer != layer) {
    dbg_csol->Output("Layer system integrity compromised, instance %d not on layer %d\n", inst->i_id,
                     layer->m_id);
    return;
  }
  inst->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
  inst->m_nLayerID = -1;
  DropInstanceElement(room, layer, element);
}

// Works from an instance id alone, with no CInstance. No instance fields are touched, only the
// element and the maps.
void CLayerManager::RemoveStorageInstanceFromLayer(CRoom* room, CLayer* layer, int instanceID) {
  if (room == nullptr || layer == nullptr || instanceID == -1) return;
  CLayerInstanceElement* element = ElementOfInstance(room, instanceID);
  if (element == nullptr || element->m_layer == nullptr) return;
  if (element->m_layer != layer) {
    dbg_csol->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceID,
                     layer->m_id);
    return;
  }
  DropInstanceElement(room, layer, element);
}

// A change of less than 20 on a dynamic layer that holds only this instance moves the layer
// itself. Anything else re-homes the instance. Example: alone on dynamic depth 100, new depth 110
// moves the layer to 110, or merges it into a dynamic 110 layer. New depth 130 removes the
// instance, which drops the empty layer, and adds it to a dynamic 130 layer.
void CLayerManager::ChangeInstanceDepth(CRoom* room, CInstance* inst) {
  if (room == nullptr || inst == nullptr || !OnLayer(inst)) return;
  CLayer* layer = GetLayerFromID(room, inst->m_nLayerID);
  if (layer == nullptr) return;
  // Equality uses the integer-converted depth, while the 20-unit test uses the raw float.
  const int depth = DoubleToInt32(inst->i_depth);
  if (depth == layer->m_depth) return;
  if (std::fabs(inst->i_depth - static_cast<float>(layer->m_depth)) >= 20.0f || !layer->m_dynamic ||
      layer->m_elements.m_Count != 1) {
    RemoveInstanceFromLayer(room, layer, inst);
    // A cleared id makes AddInstance choose by depth rather than by the old layer.
    inst->m_nLayerID = -1;
    AddInstance(room, inst);
    return;
  }
  // A dynamic layer holding only this instance moves with it (merging into a dynamic layer of that depth).
  CLayerElementBase* first = layer->m_elements.m_pFirst;
  // Confirms that the single element is this instance before moving the whole layer.
  if (first->m_type == eLayerElementType_Instance &&
      static_cast<CLayerInstanceElement*>(first)->m_pInstance == inst)
    ChangeLayerDepth(room, layer, depth, true);
}

// Returns -1 for no room, no element, or an element not yet on a layer.
int CLayerManager::GetLayerIDForInstance(CRoom* room, int instanceID) {
  if (room == nullptr) return -1;
  CLayerInstanceElement* element = ElementOfInstance(room, instanceID);
  return element != nullptr && element->m_layer != nullptr ? element->m_layer->m_id : -1;
}
