#pragma once
// The layer manager: owns layers and elements (in pools), hands out layer and element ids, keeps each room's
// layers in depth order and its maps of layers, elements and instance elements, builds a room's layers from
// the data file and copies them for play, binds elements to what they show while a room runs, and keeps
// every instance of a room on the right layer. Static data and functions only; main thread only.
// A null room, layer, element or instance makes every operation do nothing (returning -1 or null).
#include <cstdint>

#include "room/layer.h"
#include "room/layer_elements.h"
#include "room/linked_list.h"
#include "room/object_pool.h"

class CInstance;
class CRoom;

class CLayerManager {
 public:
  static bool m_bInitialised;
  static ObjectPool<CLayer> m_LayerPool;
  static ObjectPool<CLayerBackgroundElement> m_BackgroundElementPool;
  static ObjectPool<CLayerInstanceElement> m_InstanceElementPool;
  static ObjectPool<CLayerOldTilemapElement> m_OldTilemapElementPool;
  static ObjectPool<CLayerSpriteElement> m_SpriteElementPool;
  static ObjectPool<CLayerTilemapElement> m_TilemapElementPool;
  static ObjectPool<CLayerParticleElement> m_ParticleElementPool;
  static ObjectPool<CLayerTileElement> m_TileElementPool;
  static ObjectPool<CTileSlab> m_TilePool;
  // The instance that layer begin and end scripts run as, or null; a collector root while it exists.
  static CInstance* m_pScriptInstance;
  static int32_t m_LayerIDWatermark;  // largest layer id read from the data file
  static int32_t m_CurrentLayerID;    // last layer id handed out at run time
  static int32_t m_CurrentElementID;  // next element id
  static int32_t m_nTargetRoom;       // room the layer functions act on; -1 the current room
  static uint32_t m_TiledataMask;     // applied to every tile-map cell word
  static bool m_ForceDepth;           // every layer is drawn at m_ForcedDepth
  static float m_ForcedDepth;

  // Registers every script function of the layer model (the last family of the registration).
  static void InitLayerFunctions();

  // Set-up. Init makes the pools once (and deletes the layer script instance); every call resets the tile
  // data mask. Finalize gives everything back at shut-down: the pools' objects, the layer script instance,
  // and every static to its start value.
  static void Init();
  static void Finalize();
  static void OnRoomStart() {}
  static void SetLayerIndexWatermark(int watermark) { m_LayerIDWatermark = watermark; }
  // The room the layer functions act on: the target room when it exists, else Run_Room.
  static CRoom* GetTargetRoomObj();
  // Makes the layer script instance when there is none: at (0, 0), id 0, object -1, in no object's list.
  static void EnsureScriptInstance();
  static void DeleteScriptInstance();

  // Pooled objects with their kind's defaults (no id, no layer); the manager is initialised first.
  static CLayer* GetNewLayer();
  static CLayerBackgroundElement* GetNewBackgroundElement();
  static CLayerInstanceElement* GetNewInstanceElement();
  static CLayerOldTilemapElement* GetNewOldTilemapElement();
  static CLayerSpriteElement* GetNewSpriteElement();
  static CLayerTilemapElement* GetNewTilemapElement();
  static CLayerParticleElement* GetNewParticleElement();
  static CLayerTileElement* GetNewTileElement();
  static CTileSlab* GetNewTileSlab();
  // Frees what the element owns (descriptor, tile block, cells outside the data image, slabs), resets it
  // and returns it to its pool. The element must be unlinked.
  static void ReturnElementToPool(CLayerElementBase* element);
  // Frees the layer's own name, resets it and returns it to the pool. The layer must be unlinked and empty.
  static void ReturnLayerToPool(CLayer* layer);

  // Layers.
  static CLayer* AddLayer(CRoom* room, int depth, const char* name);
  static CLayer* AddDynamicLayer(CRoom* room, int depth);
  static void InsertLayerIntoActiveList(CRoom* room, CLayer* layer);
  static void RemoveLayer(CRoom* room, int id, bool unused = false);
  static void CleanRoomLayers(CRoom* room);
  static void ChangeLayerDepth(CRoom* room, CLayer* layer, int depth, bool merge);
  static void ChangeLayerDepth(CRoom* room, int layerID, int depth, bool merge);
  static CLayer* GetLayerFromID(CRoom* room, int id);
  static CLayer* GetLayerFromName(CRoom* room, const char* name);
  static int GetLayerDepth(CRoom* room, int id);
  static CLayer* GetLayerWithDepth(CRoom* room, int depth, bool dynamicOnly);
  static int GetNumLayersInRoom(CRoom* room);
  static CLayer* GetNthLayerInRoom(CRoom* room, int n);

  // Elements.
  static void AddElementToLayer(CRoom* room, CLayer* layer, CLayerElementBase* element, bool atEnd);
  static int AddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool buildRuntimeData);
  static int AddNewElementAtDepth(CRoom* room, int depth, CLayerElementBase* element, bool buildRuntimeData,
                                  bool useDynamic);
  static void RemoveElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance);
  static void RemoveElement(CRoom* room, int elementID, bool removeEmptyDynamicLayer, bool destroyInstance);
  static void RemoveBackgroundElement(CLayer* layer, CLayerBackgroundElement* element);
  static void RemoveInstanceElement(CRoom* room, CLayer* layer, CLayerInstanceElement* element,
                                    bool destroyInstance);
  static void RemoveOldTilemapElement(CLayer* layer, CLayerOldTilemapElement* element);
  static void RemoveSpriteElement(CLayer* layer, CLayerSpriteElement* element);
  static void RemoveTilemapElement(CLayer* layer, CLayerTilemapElement* element);
  static void RemoveParticleElement(CLayer* layer, CLayerParticleElement* element);
  static void RemoveTileElement(CLayer* layer, CLayerTileElement* element);
  static void MoveElement(CRoom* room, CLayerElementBase* element, CLayer* target);
  static CLayerElementBase* GetElementFromID(CRoom* room, int id, CLayer** layerOut = nullptr);
  static CLayerElementBase* GetElementFromID(CLayer* layer, int id);
  static CLayerElementBase* GetElementFromName(CRoom* room, const char* name, CLayer** layerOut = nullptr);
  static CLayerElementBase* GetElementFromName(CLayer* layer, const char* name);

  // Builds a table room's layers from the layer list at offset `at` of the data image (0: none). False,
  // after the load error has been reported, when the list or a record, name or cell block it leads to does
  // not lie inside the image. Names and cells are used in place.
  static bool BuildRoomLayers(CRoom* room, const uint8_t* image, int64_t imageSize, int64_t at);
  // Copies src's layers into dest (after cleaning dest's) for play.
  static void DuplicateRoomLayers(CRoom* dest, CRoom* src);

  // Runtime data: bound at room start, unbound at room end.
  static void BuildRoomLayerRuntimeData(CRoom* room);
  static void CleanRoomLayerRuntimeData(CRoom* room);
  static void BuildElementRuntimeData(CRoom* room, CLayer* layer, CLayerElementBase* element);
  static void BuildBackgroundElementRuntimeData(CRoom* room, CLayer* layer, CLayerBackgroundElement* element);
  static void BuildInstanceElementRuntimeData(CRoom* room, CLayer* layer, CLayerInstanceElement* element);
  static void BuildOldTilemapElementRuntimeData(CRoom* room, CLayer* layer, CLayerOldTilemapElement* element);
  static void BuildSpriteElementRuntimeData(CRoom* room, CLayer* layer, CLayerSpriteElement* element);
  static void BuildTilemapElementRuntimeData(CRoom* room, CLayer* layer, CLayerTilemapElement* element);
  static void BuildParticleElementRuntimeData(CRoom* room, CLayer* layer, CLayerParticleElement* element);
  static void BuildTileElementRuntimeData(CRoom* room, CLayer* layer, CLayerTileElement* element);
  static void CleanElementRuntimeData(CLayerElementBase* element);
  static void CleanBackgroundElementRuntimeData(CLayerBackgroundElement* element);
  static void CleanInstanceElementRuntimeData(CLayerInstanceElement* element);
  static void CleanOldTilemapElementRuntimeData(CLayerOldTilemapElement* element);
  static void CleanSpriteElementRuntimeData(CLayerSpriteElement* element);
  static void CleanTilemapElementRuntimeData(CLayerTilemapElement* element);
  static void CleanParticleElementRuntimeData(CLayerParticleElement* element);
  static void CleanTileElementRuntimeData(CLayerTileElement* element);
  // ceil(n / 32) slabs from the slab pool (none for n <= 0).
  static LinkedList<CTileSlab> GetTilesFromPool(int n);

  // Instance membership.
  static void AddInstance(CRoom* room, CInstance* inst);
  static void AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* inst);
  static void UpdateInstanceActivation(CRoom* room, CInstance* inst);
  static void RemoveInstance(CRoom* room, CInstance* inst);
  static void RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* inst);
  static void RemoveStorageInstanceFromLayer(CRoom* room, CLayer* layer, int instanceID);
  static void ChangeInstanceDepth(CRoom* room, CInstance* inst);
  static void SortDeactivatedInstances(CLayer* layer);
  static int GetLayerIDForInstance(CRoom* room, int instanceID);
};

// Consistency checks: a loop in an element list (two cursors), and a room's layers in non-decreasing depth.
bool ElementsHaveLoop(LinkedList<CLayerElementBase>* list);
bool IsLayerListInOrder(CRoom* room);
