#pragma once
// The elements a layer holds, in seven kinds, and what they own: the background descriptor CBackTW2 and the
// slabs of old-style tiles. Elements live on a layer or in the layer manager's pool of their kind.
#include <cstdint>

#include "room/linked_list.h"
#include "room/room_tiles.h"

class CInstance;
class CLayer;
class IBuffer;

// Element kinds; the values are those scripts read from layer_get_element_type.
enum eLayerElementType : int32_t {
  eLayerElementType_Undefined = 0,
  eLayerElementType_Background = 1,
  eLayerElementType_Instance = 2,
  eLayerElementType_OldTilemap = 3,
  eLayerElementType_Sprite = 4,
  eLayerElementType_Tilemap = 5,
  eLayerElementType_ParticleSystem = 6,
  eLayerElementType_Tile = 7,
};

struct CLayerElementBase {
  int32_t m_type = eLayerElementType_Undefined;
  int32_t m_id = -1;
  bool m_bRuntimeDataInitialised = false;
  const char* m_pName = nullptr;  // for elements read from the data file: inside the data image
  CLayer* m_layer = nullptr;
  CLayerElementBase* m_pNext = nullptr;
  CLayerElementBase* m_pPrev = nullptr;
};

// The descriptor of a background element.
struct CBackTW2 {
  bool visible;
  bool foreground;
  int32_t index;  // sprite
  bool htiled;
  bool vtiled;
  float xscale;
  float yscale;
  bool stretch;
  int32_t blend;
  float alpha;
  float imageIndex;
  float imageSpeed;
  int32_t speedType;  // 1 frames per step, otherwise frames per second

  // The descriptor in a saved layer record (layer_save.cpp).
  void Serialise(IBuffer* buffer) const;
  void DeSerialise(IBuffer* buffer);
};

struct CLayerBackgroundElement : CLayerElementBase {
  CLayerBackgroundElement() { m_type = eLayerElementType_Background; }
  CBackTW2* m_pBackground = nullptr;  // a memory-manager block owned by the element
};

struct CLayerInstanceElement : CLayerElementBase {
  CLayerInstanceElement() { m_type = eLayerElementType_Instance; }
  int32_t m_instanceID = -1;
  CInstance* m_pInstance = nullptr;  // bound while the room's runtime data is built
};

// 32 old-style tiles and how many of them are in use.
struct CTileSlab {
  static constexpr int kTiles = 32;
  RTile tiles[kTiles] = {};
  int32_t m_count = 0;
  CTileSlab* m_pNext = nullptr;
  CTileSlab* m_pPrev = nullptr;
};

struct CLayerOldTilemapElement : CLayerElementBase {
  CLayerOldTilemapElement() { m_type = eLayerElementType_OldTilemap; }
  // A block: int32 count n, n pointers to 48-byte old-style tile records, then the records.
  uint8_t* m_pTiles = nullptr;
  int32_t m_numTiles = 0;
  LinkedList<CTileSlab> m_tiles{eDeleteType_Delete};

  void ClearNestedList() { m_tiles.Clear(); }
};

struct CLayerSpriteElement : CLayerElementBase {
  CLayerSpriteElement() { m_type = eLayerElementType_Sprite; }
  int32_t m_sprite = -1;
  float m_imageIndex = 0.0f;
  float m_imageSpeed = 1.0f;
  int32_t m_speedType = 0;  // 1 frames per step, otherwise frames per second
  float m_imageScaleX = 1.0f;
  float m_imageScaleY = 1.0f;
  float m_imageAngle = 0.0f;
  uint32_t m_imageBlend = 0xFFFFFFFFu;
  float m_imageAlpha = 1.0f;
  float m_x = 0.0f;
  float m_y = 0.0f;
};

struct CLayerTilemapElement : CLayerElementBase {
  CLayerTilemapElement() { m_type = eLayerElementType_Tilemap; }
  int32_t m_backgroundIndex = -1;  // tile set
  float m_x = 0.0f;
  float m_y = 0.0f;
  int32_t m_mapWidth = 0;  // cells
  int32_t m_mapHeight = 0;
  float m_animationFrame = 0.0f;
  // width x height cell words, row by row; inside the data image for table rooms, else an own block.
  uint32_t* m_pTiles = nullptr;
  bool m_tilesOwned = false;  // the cells are the element's own block (else they lie in the data image)
  uint32_t m_tiledataMask = 0x7FFFFFFFu;

  // A new grid of width x height empty cells keeping the overlapping ones; a size of 0 or less counts as 1
  // (after the test for an unchanged size). Cells inside the data image are left there, own ones freed. A
  // grid whose cell count does not fit in 32 bits, or that the memory manager refuses, leaves the map as it
  // is.
  void Resize(int width, int height);
};

struct CLayerParticleElement : CLayerElementBase {
  CLayerParticleElement() { m_type = eLayerElementType_ParticleSystem; }
  int32_t m_systemID = -1;
};

struct CLayerTileElement : CLayerElementBase {
  CLayerTileElement() { m_type = eLayerElementType_Tile; }
  bool m_visible = false;
  int32_t m_index = -1;  // sprite
  float m_x = 0.0f;
  float m_y = 0.0f;
  int32_t m_w = 0;  // source region
  int32_t m_h = 0;
  float m_imageScaleX = 1.0f;
  float m_imageScaleY = 1.0f;
  float m_imageAngle = 0.0f;  // stored and saved, not used for drawing
  uint32_t m_imageBlend = 0xFFFFFFFFu;
  float m_imageAlpha = 1.0f;
  int32_t m_xo = 0;  // source left, top
  int32_t m_yo = 0;
};
