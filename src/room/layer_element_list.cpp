// The elements of a room's layers: their order within a layer, ids, removal by kind, moving between layers
// and lookups by id and name.
#include <strings.h>

#include "gameplay/instance_destroy.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/instance/instance.h"

namespace {
// True only for an instance element whose instance is bound and not deactivated. An unbound
// element (null m_pInstance) counts as inactive, so it ends the leading run that AddElementToLayer
// skips past.
bool IsActiveInstanceElement(const CLayerElementBase* e) {
  if (e->m_type != eLayerElementType_Instance) return false;
  const CInstance* inst = static_cast<const CLayerInstanceElement*>(e)->m_pInstance;
  return inst != nullptr && !inst->IsDeactivated();
}

// Touches only the layer's list: the element's m_layer and the room's lookups stay as they are,
// and a null layer makes this a no-op.
void Unlink(CLayer* layer, CLayerElementBase* element) {
  if (layer != nullptr) layer->m_elements.Remove(element);
}

// Unlinking comes before pooling so the layer list never holds an element that is back in its
// pool.
void UnlinkAndPool(CLayer* layer, CLayerElementBase* element) {
  Unlink(layer, element);
  CLayerManager::ReturnElementToPool(element);
}
}  // namespace

// Places the element, records its layer and registers it in the room's id lookup; instance
// elements are also registered by instance id. It does not assign m_id, so callers set it first.
// With atEnd false, an instance element goes to the front and any other kind goes after the
// leading run of active instances. For example, in [active I1, deactivated I2, sprite S] a new
// tile lands between I1 and I2. A null room, layer or element does nothing.
void CLayerManager::AddElementToLayer(CRoom* room, CLayer* layer, CLayerElementBase* element, bool atEnd) {
  if (room == nullptr || layer == nullptr || element == nullptr) return;
  LinkedList<CLayerElementBase>& list = layer->m_elements;
  if (atEnd) {
    list.Append(element);
  } else if (element->m_type == eLayerElementType_Instance) {
    list.Prepend(element);
  } else {
    // After the leading run of active instance elements: instances are drawn beneath the other elements.
    CLayerElementBase* after = nullptr;
    for (CLayerElementBase* e = list.m_pFirst; e != nullptr && IsActiveInstanceElement(e); e = e->m_pNext)
      after = e;
    // after stays null when the list is empty or its first element is not an active instance.
    list.InsertAfter(after, element);
  }
  element->m_layer = layer;
  room->m_ElementLookup.Insert(element->m_id, element);
  if (element->m_type == eLayerElementType_Instance) {
    auto* ie = static_cast<CLayerInstanceElement*>(element);
    room->m_InstanceElementLookup.Insert(ie->m_instanceID, ie);
  }
}

// Post-increments the manager's counter, so each successful call gets a new id, while null
// arguments return -1 without using one. Placement follows AddElementToLayer's kind rules, never
// the end. Runtime data is built only when asked for and not already built.
int CLayerManager::AddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element,
                                 bool buildRuntimeData) {
  if (room == nullptr || layer == nullptr || element == nullptr) return -1;
  element->m_id = m_CurrentElementID++;
  AddElementToLayer(room, layer, element, false);
  if (buildRuntimeData && !element->m_bRuntimeDataInitialised) BuildElementRuntimeData(room, layer, element);
  return element->m_id;
}

int CLayerManager::AddNewElementAtDepth(CRoom* room, int depth, CLayerElementBase* element,
                                        bool buildRuntimeData, bool useDynamic) {
  if (room == nullptr || element == nullptr) return -1;
  CLayer* layer = GetLayerWithDepth(room, depth, useDynamic);
  if (layer == nullptr) {
    // Without useDynamic a missing depth is a failure; with it a dynamic layer is made at that
    // depth.
    if (!useDynamic) return -1;
    layer = AddDynamicLayer(room, depth);
  }
  return AddNewElement(room, layer, element, buildRuntimeData);
}

void CLayerManager::RemoveElement(CRoom* room, CLayer* layer, CLayerElementBase* element,
                                  bool destroyInstance) {
  // The lookup entry and the cached pointer are cleared before the kind remover runs, because the
  // remover returns the element to its pool and a stale cache would let GetElementFromID hand it
  // out again.
  if (room == nullptr || layer == nullptr || element == nullptr) return;
  room->m_ElementLookup.Delete(element->m_id);
  if (room->m_pLastElementLookedUp == element) room->m_pLastElementLookedUp = nullptr;
  CleanElementRuntimeData(element);
  switch (element->m_type) {
    case eLayerElementType_Background:
      RemoveBackgroundElement(layer, static_cast<CLayerBackgroundElement*>(element));
      break;
    case eLayerElementType_Instance:
      RemoveInstanceElement(room, layer, static_cast<CLayerInstanceElement*>(element), destroyInstance);
      break;
    case eLayerElementType_OldTilemap:
      RemoveOldTilemapElement(layer, static_cast<CLayerOldTilemapElement*>(element));
      break;
    case eLayerElementType_Sprite:
      RemoveSpriteElement(layer, static_cast<CLayerSpriteElement*>(element));
      break;
    case eLayerElementType_Tilemap:
      RemoveTilemapElement(layer, static_cast<CLayerTilemapElement*>(element));
      break;
    case eLayerElementType_ParticleSystem:
      RemoveParticleElement(layer, static_cast<CLayerParticleElement*>(element));
      break;
    case eLayerElementType_Tile:
      RemoveTileElement(layer, static_cast<CLayerTileElement*>(element));
      break;
    default:
      // A kind outside the seven is only unlinked, not returned to a pool.
      Unlink(layer, element);
      break;
  }
}

void CLayerManager::RemoveElement(CRoom* room, int elementID, bool removeEmptyDynamicLayer,
                                  bool destroyInstance) {
  CLayerElementBase* element = GetElementFromID(room, elementID);
  if (element == nullptr) return;
  // The layer is taken before removal, since the element is pooled afterwards. The layer itself is
  // dropped only when it is dynamic and now has no elements.
  CLayer* layer = element->m_layer;
  RemoveElement(room, layer, element, destroyInstance);
  if (removeEmptyDynamicLayer && layer != nullptr && layer->m_dynamic && layer->m_elements.m_Count == 0)
    RemoveLayer(room, layer->m_id);
}

// Each remover unlinks the element and returns it to its pool, which frees what the kind owns (the
// background descriptor, the old-style tile block and slabs, tile-map cells outside the data image).
void CLayerManager::RemoveBackgroundElement(CLayer* layer, CLayerBackgroundElement* element) {
  UnlinkAndPool(layer, element);
}

void CLayerManager::RemoveInstanceElement(CRoom* room, CLayer* layer, CLayerInstanceElement* element,
                                          bool destroyInstance) {
  // The instance-id entry goes first, then the instance loses its layer membership before any
  // destroy, so it no longer refers to this layer.
  if (room != nullptr) room->m_InstanceElementLookup.Delete(element->m_instanceID);
  if (CInstance* inst = element->m_pInstance) {
    inst->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
    inst->m_nLayerID = -1;
  }
  if (destroyInstance) DoInstanceDestroy(nullptr, nullptr, element->m_instanceID, true);
  UnlinkAndPool(layer, element);
}

void CLayerManager::RemoveOldTilemapElement(CLayer* layer, CLayerOldTilemapElement* element) {
  UnlinkAndPool(layer, element);
}

void CLayerManager::RemoveSpriteElement(CLayer* layer, CLayerSpriteElement* element) {
  UnlinkAndPool(layer, element);
}

void CLayerManager::RemoveTilemapElement(CLayer* layer, CLayerTilemapElement* element) {
  UnlinkAndPool(layer, element);
}

void CLayerManager::RemoveParticleElement(CLayer* layer, CLayerParticleElement* element) {
  UnlinkAndPool(layer, element);
}

void CLayerManager::RemoveTileElement(CLayer* layer, CLayerTileElement* element) {
  UnlinkAndPool(layer, element);
}

void CLayerManager::MoveElement(CRoom* room, CLayerElementBase* element, CLayer* target) {
  if (room == nullptr || element == nullptr || target == nullptr || element->m_layer == target) return;
  // Unlinks from the old layer only; the id lookups keep their entries, and AddElementToLayer
  // inserts them again under the same keys.
  Unlink(element->m_layer, element);
  CInstance* inst = nullptr;
  if (element->m_type == eLayerElementType_Instance)
    inst = static_cast<CLayerInstanceElement*>(element)->m_pInstance;
  // The instance records its new layer before the element is re-added, and its activation is
  // updated only once the element sits on the target layer.
  if (inst != nullptr) {
    inst->m_nLayerID = target->m_id;
    inst->m_InstFlags |= INSTANCE_FLAG_ON_LAYER;
  }
  AddElementToLayer(room, target, element, false);
  if (inst != nullptr) UpdateInstanceActivation(room, inst);
}

// Checks the room's one-entry cache before the hash lookup and refreshes it on a hit, so repeated
// lookups of one id skip Find. layerOut is written only when an element is found.
CLayerElementBase* CLayerManager::GetElementFromID(CRoom* room, int id, CLayer** layerOut) {
  if (room == nullptr) return nullptr;
  CLayerElementBase* element = room->m_pLastElementLookedUp;
  if (element == nullptr || element->m_id != id) {
    CLayerElementBase** found = room->m_ElementLookup.Find(id);
    if (found == nullptr) return nullptr;
    element = *found;
    room->m_pLastElementLookedUp = element;
  }
  if (layerOut != nullptr) *layerOut = element->m_layer;
  return element;
}

CLayerElementBase* CLayerManager::GetElementFromID(CLayer* layer, int id) {
  if (layer == nullptr) return nullptr;
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
    if (e->m_id == id) return e;
  return nullptr;
}

// Matches without regard to case through strcasecmp; unnamed elements are skipped, and the first
// match in list order wins.
CLayerElementBase* CLayerManager::GetElementFromName(CLayer* layer, const char* name) {
  if (layer == nullptr || name == nullptr) return nullptr;
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
    if (e->m_pName != nullptr && strcasecmp(e->m_pName, name) == 0) return e;
  return nullptr;
}

// Searches layers in the room's list order, so a name used on two layers resolves to the earlier
// layer.
CLayerElementBase* CLayerManager::GetElementFromName(CRoom* room, const char* name, CLayer** layerOut) {
  if (room == nullptr) return nullptr;
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) {
    if (CLayerElementBase* e = GetElementFromName(layer, name)) {
      if (layerOut != nullptr) *layerOut = layer;
      return e;
    }
  }
  return nullptr;
}

// Floyd's cycle test: slow moves one link and fast two, and they meet only inside a loop. For
// A→B→C→B, after one round slow is B and fast is C; after two both are C, so it returns true. A
// list that reaches null gives false, as does a null list.
bool ElementsHaveLoop(LinkedList<CLayerElementBase>* list) {
  if (list == nullptr) return false;
  CLayerElementBase* slow = list->m_pFirst;
  CLayerElementBase* fast = list->m_pFirst;
  while (fast != nullptr && fast->m_pNext != nullptr) {
    slow = slow->m_pNext;
    fast = fast->m_pNext->m_pNext;
    if (slow == fast) return true;
  }
  return false;
}
