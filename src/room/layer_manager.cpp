/*
 * CLayerManager's shared state lives here: pools for layers, every element kind and tile slabs, id
 * counters, the target room, the tile data mask, forced depth and a script instance. Init fills
 * the pools once and resets the mask on every call. Finalize releases everything and resets all
 * counters, so a later Init starts fresh. Every GetNew call takes from a pool, running Init first
 * if needed. ReturnElementToPool frees each kind's own buffers before pooling it.
 */
#include "room/layer_manager.h"

#include "core/memory_manager.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/instance/instance.h"

bool CLayerManager::m_bInitialised = false;
ObjectPool<CLayer> CLayerManager::m_LayerPool;
ObjectPool<CLayerBackgroundElement> CLayerManager::m_BackgroundElementPool;
ObjectPool<CLayerInstanceElement> CLayerManager::m_InstanceElementPool;
ObjectPool<CLayerOldTilemapElement> CLayerManager::m_OldTilemapElementPool;
ObjectPool<CLayerSpriteElement> CLayerManager::m_SpriteElementPool;
ObjectPool<CLayerTilemapElement> CLayerManager::m_TilemapElementPool;
ObjectPool<CLayerParticleElement> CLayerManager::m_ParticleElementPool;
ObjectPool<CLayerTileElement> CLayerManager::m_TileElementPool;
ObjectPool<CTileSlab> CLayerManager::m_TilePool;
CInstance* CLayerManager::m_pScriptInstance = nullptr;
// Floor for run-time layer ids. NewRuntimeLayer raises the counter to this before issuing one.
int32_t CLayerManager::m_LayerIDWatermark = 0;
int32_t CLayerManager::m_CurrentLayerID = 0;
int32_t CLayerManager::m_CurrentElementID = 0;
// -1 means no target, so GetTargetRoomObj uses the running room.
int32_t CLayerManager::m_nTargetRoom = -1;
uint32_t CLayerManager::m_TiledataMask = 0x7FFFFFFFu;
bool CLayerManager::m_ForceDepth = false;
float CLayerManager::m_ForcedDepth = 0.0f;

void CLayerManager::Init() {
  if (!m_bInitialised) {
    // Fill counts are starting sizes for each pool.
    m_LayerPool.Fill(32);
    m_BackgroundElementPool.Fill(32);
    m_InstanceElementPool.Fill(256);
    m_OldTilemapElementPool.Fill(32);
    m_SpriteElementPool.Fill(64);
    m_TilemapElementPool.Fill(32);
    m_ParticleElementPool.Fill(32);
    m_TileElementPool.Fill(1024);
    m_TilePool.Fill(32);
    // Any leftover script instance is deleted. A new one is made only on demand by
    // EnsureScriptInstance.
    DeleteScriptInstance();
    m_bInitialised = true;
  }
  // Outside the guard, so every Init call restores the mask even when the pools are already
  // filled.
  m_TiledataMask = 0x7FFFFFFFu;
}

void CLayerManager::Finalize() {
  m_LayerPool.Release();
  m_BackgroundElementPool.Release();
  m_InstanceElementPool.Release();
  m_OldTilemapElementPool.Release();
  m_SpriteElementPool.Release();
  m_TilemapElementPool.Release();
  m_ParticleElementPool.Release();
  m_TileElementPool.Release();
  m_TilePool.Release();
  DeleteScriptInstance();
  m_bInitialised = false;
  m_LayerIDWatermark = 0;
  m_CurrentLayerID = 0;
  m_CurrentElementID = 0;
  m_nTargetRoom = -1;
  m_TiledataMask = 0x7FFFFFFFu;
  m_ForceDepth = false;
  m_ForcedDepth = 0.0f;
}

CRoom* CLayerManager::GetTargetRoomObj() {
  // Falls back to Run_Room when no target is set or the target room no longer exists.
  if (m_nTargetRoom != -1 && Room_Exists(m_nTargetRoom)) return g_RoomItems.items[m_nTargetRoom];
  return Run_Room;
}

void CLayerManager::EnsureScriptInstance() {
  if (m_pScriptInstance == nullptr) m_pScriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
}

void CLayerManager::DeleteScriptInstance() {
  // Safe when none exists, since deleting a null pointer is a no-op.
  delete m_pScriptInstance;
  m_pScriptInstance = nullptr;
}

namespace {
// Taking from a pool before Init (a game whose rooms carry no layer lists) initialises the manager first.
template <typename T>
T* Take(ObjectPool<T>& pool) {
  if (!CLayerManager::m_bInitialised) CLayerManager::Init();
  return pool.GetFromPool();
}
}  // namespace

CLayer* CLayerManager::GetNewLayer() { return Take(m_LayerPool); }
CLayerBackgroundElement* CLayerManager::GetNewBackgroundElement() { return Take(m_BackgroundElementPool); }
CLayerInstanceElement* CLayerManager::GetNewInstanceElement() { return Take(m_InstanceElementPool); }
CLayerOldTilemapElement* CLayerManager::GetNewOldTilemapElement() { return Take(m_OldTilemapElementPool); }
CLayerSpriteElement* CLayerManager::GetNewSpriteElement() { return Take(m_SpriteElementPool); }
CLayerTilemapElement* CLayerManager::GetNewTilemapElement() { return Take(m_TilemapElementPool); }
CLayerParticleElement* CLayerManager::GetNewParticleElement() { return Take(m_ParticleElementPool); }
CLayerTileElement* CLayerManager::GetNewTileElement() { return Take(m_TileElementPool); }
CTileSlab* CLayerManager::GetNewTileSlab() { return Take(m_TilePool); }

void CLayerManager::ReturnElementToPool(CLayerElementBase* element) {
  if (element == nullptr) return;
  // Each kind returns to its own pool. Background and old tilemap elements free their buffers
  // first, and tilemaps free tiles only when they own them.
  switch (element->m_type) {
    case eLayerElementType_Background: {
      auto* e = static_cast<CLayerBackgroundElement*>(element);
      MemoryManager::Free(e->m_pBackground);
      m_BackgroundElementPool.ReturnToPool(e);
      return;
    }
    case eLayerElementType_Instance:
      m_InstanceElementPool.ReturnToPool(static_cast<CLayerInstanceElement*>(element));
      return;
    case eLayerElementType_OldTilemap: {
      auto* e = static_cast<CLayerOldTilemapElement*>(element);
      MemoryManager::Free(e->m_pTiles);
      e->m_tiles.Clear();
      m_OldTilemapElementPool.ReturnToPool(e);
      return;
    }
    case eLayerElementType_Sprite:
      m_SpriteElementPool.ReturnToPool(static_cast<CLayerSpriteElement*>(element));
      return;
    case eLayerElementType_Tilemap: {
      auto* e = static_cast<CLayerTilemapElement*>(element);
      // Unowned tile data belongs elsewhere and is left alone.
      if (e->m_tilesOwned) MemoryManager::Free(e->m_pTiles);
      m_TilemapElementPool.ReturnToPool(e);
      return;
    }
    case eLayerElementType_ParticleSystem:
      m_ParticleElementPool.ReturnToPool(static_cast<CLayerParticleElement*>(element));
      return;
    case eLayerElementType_Tile:
      m_TileElementPool.ReturnToPool(static_cast<CLayerTileElement*>(element));
      return;
    // An unknown type is neither freed nor pooled.
    default:
      return;
  }
}

void CLayerManager::ReturnLayerToPool(CLayer* layer) {
  if (layer == nullptr) return;
  // Only names copied by CopyName are freed. The cast is needed because the name is stored as
  // const.
  if (layer->m_nameOwned) MemoryManager::Free(const_cast<char*>(layer->m_pName));
  m_LayerPool.ReturnToPool(layer);
}
