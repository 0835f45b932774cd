// The runtime data of layer elements: binding instance elements to their instances and laying old-style
// tiles out in slabs when a room starts, and undoing both when it ends.
#include "room/layer_manager.h"
#include "room/layer_records.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"

// Does nothing unless g_isVorn is set. It runs three passes in order. First it builds each
// element's runtime data. Then it adds every instance in the id map to the room. Last it sorts
// each layer's deactivated instances, once every instance is in place.
void CLayerManager::BuildRoomLayerRuntimeData(CRoom* room) {
  if (!g_isVorn || room == nullptr) return;
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) {
    // The successor is read before the build call because building an instance element can unlink
    // and pool another instance element on the room's layers.
    for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr;) {
      CLayerElementBase* next = e->m_pNext;
      BuildElementRuntimeData(room, layer, e);
      e = next;
    }
  }
  // This runs after the element pass, so instances that instance elements have just bound already
  // carry their layer id and on-layer flag when AddInstance sees them.
  for (auto* node = CInstance::ms_ID2Instance.First(); node != nullptr;
       node = CInstance::ms_ID2Instance.Next(node))
    AddInstance(room, node->m_pObj);
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
    SortDeactivatedInstances(layer);
}

// Unlike the build, this is not gated by g_isVorn. Every element on every layer is unbound, and
// then the layer script instance is deleted.
void CLayerManager::CleanRoomLayerRuntimeData(CRoom* room) {
  if (room == nullptr) return;
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
    for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
      CleanElementRuntimeData(e);
  DeleteScriptInstance();
}

void CLayerManager::BuildElementRuntimeData(CRoom* room, CLayer* layer, CLayerElementBase* element) {
  // Elements already initialised are skipped, so building a room twice binds nothing twice. An
  // unknown element type is left untouched.
  if (element == nullptr || element->m_bRuntimeDataInitialised) return;
  switch (element->m_type) {
    case eLayerElementType_Background:
      return BuildBackgroundElementRuntimeData(room, layer, static_cast<CLayerBackgroundElement*>(element));
    case eLayerElementType_Instance:
      return BuildInstanceElementRuntimeData(room, layer, static_cast<CLayerInstanceElement*>(element));
    case eLayerElementType_OldTilemap:
      return BuildOldTilemapElementRuntimeData(room, layer, static_cast<CLayerOldTilemapElement*>(element));
    case eLayerElementType_Sprite:
      return BuildSpriteElementRuntimeData(room, layer, static_cast<CLayerSpriteElement*>(element));
    case eLayerElementType_Tilemap:
      return BuildTilemapElementRuntimeData(room, layer, static_cast<CLayerTilemapElement*>(element));
    case eLayerElementType_ParticleSystem:
      return BuildParticleElementRuntimeData(room, layer, static_cast<CLayerParticleElement*>(element));
    case eLayerElementType_Tile:
      return BuildTileElementRuntimeData(room, layer, static_cast<CLayerTileElement*>(element));
    default:
      return;
  }
}

void CLayerManager::BuildInstanceElementRuntimeData(CRoom* room, CLayer* layer,
                                                    CLayerInstanceElement* element) {
  // A negative instance id, or an id absent from the instance map, leaves the element unbound and
  // its flag clear, so a later build tries again.
  if (room == nullptr || layer == nullptr || element == nullptr || element->m_instanceID < 0) return;
  CInstance* inst = CInstance::ms_ID2Instance.Find(element->m_instanceID);
  if (inst == nullptr) return;
  // Example: instance 100001 is bound to element 5 on layer 3, and element 9 on layer 7 names it
  // too. Element 5 is found and pooled, the map sends 100001 to element 9, and the instance's
  // layer id becomes 7.
  if (inst->m_nLayerID != -1 && (inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0) {
    // The instance already has an element on another layer of this room: that one goes.
    CLayer* other = room->m_Layers.m_pFirst;
    while (other != nullptr && other->m_id != inst->m_nLayerID) other = other->m_pNext;
    CLayerElementBase* old = other != nullptr ? other->m_elements.m_pFirst : nullptr;
    // The search stops at an instance element other than this one that points at the same
    // instance. Other element kinds on that layer are passed over.
    while (old != nullptr && !(old != element && old->m_type == eLayerElementType_Instance &&
                               static_cast<CLayerInstanceElement*>(old)->m_pInstance == inst))
      old = old->m_pNext;
    if (old != nullptr) {
      other->m_elements.Remove(old);
      room->m_ElementLookup.Delete(old->m_id);
      // The cached lookup must not keep pointing at an element that is about to go back to the
      // pool.
      if (room->m_pLastElementLookedUp == old) room->m_pLastElementLookedUp = nullptr;
      ReturnElementToPool(old);
      // The instance id now names this element (the map may still have named the one just pooled).
      room->m_InstanceElementLookup.Insert(element->m_instanceID, element);
    }
  }
  // Binding always happens here, whether or not an older element was removed.
  element->m_pInstance = inst;
  inst->m_nLayerID = layer->m_id;
  inst->m_InstFlags |= INSTANCE_FLAG_ON_LAYER;
  element->m_bRuntimeDataInitialised = true;
}

// The loop steps i by CTileSlab::kTiles, so n = 70 gives i = 0, 32 and 64: three slabs. For n <= 0
// it gives an empty list.
LinkedList<CTileSlab> CLayerManager::GetTilesFromPool(int n) {
  LinkedList<CTileSlab> slabs{eDeleteType_Delete};
  for (int i = 0; i < n; i += CTileSlab::kTiles) slabs.Append(GetNewTileSlab());
  return slabs;
}

void CLayerManager::BuildOldTilemapElementRuntimeData(CRoom*, CLayer*, CLayerOldTilemapElement* element) {
  if (element == nullptr) return;
  const uint8_t* block = element->m_pTiles;
  // The block starts with an int32 tile count, followed by one 8-byte record pointer per tile at
  // offset 4 + 8 * i. A null block gives zero tiles and no slabs.
  const int32_t n = block != nullptr ? ImageRead<int32_t>(block, 0) : 0;
  element->m_numTiles = n;
  element->m_tiles = GetTilesFromPool(n);
  CTileSlab* slab = element->m_tiles.m_pFirst;
  for (int32_t i = 0; i < n; ++i) {
    // The walk moves to the next slab at every multiple of kTiles. Example: tile 32 goes to slot 0
    // of the second slab.
    if (i > 0 && i % CTileSlab::kTiles == 0) slab = slab->m_pNext;
    const uint8_t* r = ImageRead<const uint8_t*>(block, 4 + 8 * int64_t{i});
    RTile& t = slab->tiles[i % CTileSlab::kTiles];
    // A null record skips only the field reads. The tile is still marked visible and counted in
    // its slab.
    if (r != nullptr) {
      // Fields follow the old-style tile record: x, y, background, source left, top, width and
      // height, then depth and id as int32, then x and y scale as floats, then the colour word.
      t.x = static_cast<float>(ImageRead<int32_t>(r, 0));
      t.y = static_cast<float>(ImageRead<int32_t>(r, 4));
      t.index = ImageRead<int32_t>(r, 8);
      t.xo = ImageRead<int32_t>(r, 12);
      t.yo = ImageRead<int32_t>(r, 16);
      t.w = ImageRead<int32_t>(r, 20);
      t.h = ImageRead<int32_t>(r, 24);
      t.depth = static_cast<float>(ImageRead<int32_t>(r, 28));
      t.id = ImageRead<int32_t>(r, 32);
      t.xscale = ImageRead<float>(r, 36);
      t.yscale = ImageRead<float>(r, 40);
      const uint32_t colour = ImageRead<uint32_t>(r, 44);
      // Example: colour 0x80FF0000 gives blend 0xFF0000 and alpha 128 * 0.003921569, about 0.502.
      t.blend = static_cast<int32_t>(ColourBlend(colour));
      t.alpha = ColourAlpha(colour);
    }
    t.visible = true;
    ++slab->m_count;
  }
  element->m_bRuntimeDataInitialised = true;
}

// These kinds need nothing beyond their record while the room runs.
void CLayerManager::BuildBackgroundElementRuntimeData(CRoom*, CLayer*, CLayerBackgroundElement* element) {
  element->m_bRuntimeDataInitialised = true;
}
void CLayerManager::BuildSpriteElementRuntimeData(CRoom*, CLayer*, CLayerSpriteElement* element) {
  element->m_bRuntimeDataInitialised = true;
}
void CLayerManager::BuildTilemapElementRuntimeData(CRoom*, CLayer*, CLayerTilemapElement* element) {
  element->m_bRuntimeDataInitialised = true;
}
void CLayerManager::BuildParticleElementRuntimeData(CRoom*, CLayer*, CLayerParticleElement* element) {
  element->m_bRuntimeDataInitialised = true;
}
void CLayerManager::BuildTileElementRuntimeData(CRoom*, CLayer*, CLayerTileElement* element) {
  element->m_bRuntimeDataInitialised = true;
}

// Each kind's cleaner clears the initialised flag itself. The default case clears it here because
// no cleaner exists for an unknown type.
void CLayerManager::CleanElementRuntimeData(CLayerElementBase* element) {
  if (element == nullptr) return;
  switch (element->m_type) {
    case eLayerElementType_Background:
      return CleanBackgroundElementRuntimeData(static_cast<CLayerBackgroundElement*>(element));
    case eLayerElementType_Instance:
      return CleanInstanceElementRuntimeData(static_cast<CLayerInstanceElement*>(element));
    case eLayerElementType_OldTilemap:
      return CleanOldTilemapElementRuntimeData(static_cast<CLayerOldTilemapElement*>(element));
    case eLayerElementType_Sprite:
      return CleanSpriteElementRuntimeData(static_cast<CLayerSpriteElement*>(element));
    case eLayerElementType_Tilemap:
      return CleanTilemapElementRuntimeData(static_cast<CLayerTilemapElement*>(element));
    case eLayerElementType_ParticleSystem:
      return CleanParticleElementRuntimeData(static_cast<CLayerParticleElement*>(element));
    case eLayerElementType_Tile:
      return CleanTileElementRuntimeData(static_cast<CLayerTileElement*>(element));
    default:
      element->m_bRuntimeDataInitialised = false;
      return;
  }
}

// The instance is looked up by id rather than through m_pInstance. The pointer is cleared whether
// or not the instance still exists.
void CLayerManager::CleanInstanceElementRuntimeData(CLayerInstanceElement* element) {
  if (element->m_instanceID >= 0) {
    if (CInstance* inst = CInstance::ms_ID2Instance.Find(element->m_instanceID)) {
      inst->m_InstFlags &= ~INSTANCE_FLAG_ON_LAYER;
      inst->m_nLayerID = -1;
    }
  }
  element->m_pInstance = nullptr;
  element->m_bRuntimeDataInitialised = false;
}

void CLayerManager::CleanOldTilemapElementRuntimeData(CLayerOldTilemapElement* element) {
  while (CTileSlab* slab = element->m_tiles.PopFirst()) m_TilePool.ReturnToPool(slab);
  element->m_bRuntimeDataInitialised = false;
}

void CLayerManager::CleanBackgroundElementRuntimeData(CLayerBackgroundElement* element) {
  element->m_bRuntimeDataInitialised = false;
}
void CLayerManager::CleanSpriteElementRuntimeData(CLayerSpriteElement* element) {
  element->m_bRuntimeDataInitialised = false;
}
void CLayerManager::CleanTilemapElementRuntimeData(CLayerTilemapElement* element) {
  element->m_bRuntimeDataInitialised = false;
}
void CLayerManager::CleanParticleElementRuntimeData(CLayerParticleElement* element) {
  element->m_bRuntimeDataInitialised = false;
}
void CLayerManager::CleanTileElementRuntimeData(CLayerTileElement* element) {
  element->m_bRuntimeDataInitialised = false;
}
