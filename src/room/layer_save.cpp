// The layer records of a saved room block. Each layer keeps its id, name, depth, offsets, speeds, flags,
// scripts and shader; its background, tile-map, sprite and tile elements follow in four groups, each counted
// and in the layer's element order. Instance elements come back through the instance lists; old-style tile
// blocks and particle systems are rebuilt by their owners and are not saved.
#include <initializer_list>

#include "core/memory_manager.h"
#include "data/buffer_values.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/layer_save_fields.h"
#include "room/room.h"

namespace {

constexpr int LAYER_RECORD_FIELDS = 13;
static_assert(LAYER_RECORD_FIELDS == 13);
// The least bytes of an element record of each kind (a tile map without cells).
constexpr int kBackgroundBytes = 13 * 4;
constexpr int kTilemapBytes = 6 * 4 + 1 + 4;
constexpr int kSpriteBytes = 10 * 4;
constexpr int kTileBytes = 13 * 4;

int CountOf(const CLayer* layer, int32_t type) {
  int n = 0;
  for (const CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) n += e->m_type == type;
  return n;
}

// Writes the group of one kind: its count, then each element of that kind in the layer's order.
template <typename Element, typename Write>
void WriteGroup(IBuffer* b, const CLayer* layer, int32_t type, Write write) {
  BufferWriteS32(b, CountOf(layer, type));
  for (const CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
    if (e->m_type == type) write(static_cast<const Element*>(e));
}

void WriteTilemap(IBuffer* b, const CLayerTilemapElement* e) {
  BufferWriteS32(b, e->m_backgroundIndex);
  BufferWriteText(b, e->m_pName);
  BufferWriteF32(b, e->m_x);
  BufferWriteF32(b, e->m_y);
  BufferWriteS32(b, e->m_mapWidth);
  BufferWriteS32(b, e->m_mapHeight);
  BufferWriteF32(b, e->m_animationFrame);
  const int64_t cells = static_cast<int64_t>(e->m_mapWidth) * e->m_mapHeight;
  for (int64_t i = 0; i < cells && e->m_pTiles != nullptr; ++i) BufferWriteU32(b, e->m_pTiles[i]);
  BufferWriteU32(b, e->m_tiledataMask);
}

// The saved fields of each record, in their saved order (`R` is the record, const for writing).
template <typename R, typename Visit>
void BackgroundFields(R& r, Visit visit) {
  visit(r.visible);
  visit(r.foreground);
  visit(r.index);
  visit(r.htiled);
  visit(r.vtiled);
  visit(r.xscale);
  visit(r.yscale);
  visit(r.stretch);
  visit(r.blend);
  visit(r.alpha);
  visit(r.imageIndex);
  visit(r.imageSpeed);
  visit(r.speedType);
}

template <typename R, typename Visit>
void SpriteFields(R& r, Visit visit) {
  visit(r.m_sprite);
  visit(r.m_imageSpeed);
  visit(r.m_speedType);
  visit(r.m_imageScaleX);
  visit(r.m_imageScaleY);
  visit(r.m_imageAngle);
  visit(r.m_imageBlend);
  visit(r.m_imageAlpha);
  visit(r.m_x);
  visit(r.m_y);
}

template <typename R, typename Visit>
void TileFields(R& r, Visit visit) {
  visit(r.m_visible);
  visit(r.m_index);
  visit(r.m_x);
  visit(r.m_y);
  visit(r.m_w);
  visit(r.m_h);
  visit(r.m_imageScaleX);
  visit(r.m_imageScaleY);
  visit(r.m_imageAngle);
  visit(r.m_imageBlend);
  visit(r.m_imageAlpha);
  visit(r.m_xo);
  visit(r.m_yo);
}

// A new element of a saved group: the next element id, appended to the layer. Appending keeps the saved
// order of each kind, so drawing order survives any number of saves and loads (inserting each at the front
// would reverse it at every load).
void Add(CRoom* room, CLayer* layer, CLayerElementBase* element) {
  element->m_id = CLayerManager::m_CurrentElementID++;
  CLayerManager::AddElementToLayer(room, layer, element, true);
}

// Reads a group's count; false when the bytes left cannot hold that many elements of `minBytes`.
bool GroupCount(IBuffer* b, int minBytes, int32_t* count) {
  *count = BufferReadS32(b);
  return BufferCountFits(b, *count, minBytes);
}

bool ReadTilemap(IBuffer* b, CRoom* room, CLayer* layer) {
  CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
  e->m_backgroundIndex = BufferReadS32(b);
  // Elements own no name: a tile map's name is its layer's (the data file gives it the layer's name).
  char* name = BufferReadText(b);
  e->m_pName = name != nullptr && name[0] != '\0' ? layer->m_pName : nullptr;
  MemoryManager::Free(name);
  e->m_x = BufferReadF32(b);
  e->m_y = BufferReadF32(b);
  e->m_mapWidth = BufferReadS32(b);
  e->m_mapHeight = BufferReadS32(b);
  e->m_animationFrame = BufferReadF32(b);
  Add(room, layer, e);
  // The cells must be in the bytes left before they are allocated.
  const int64_t cells = static_cast<int64_t>(e->m_mapWidth) * e->m_mapHeight;
  if (e->m_mapWidth < 0 || e->m_mapHeight < 0 || cells > BufferBytesLeft(b) / 4) {
    e->m_mapWidth = e->m_mapHeight = 0;
    BufferValueFail();
    return false;
  }
  if (cells > 0) {
    e->m_pTiles = static_cast<uint32_t*>(MemoryManager::Alloc(static_cast<size_t>(cells) * 4, MX_TAG, true));
    e->m_tilesOwned = true;
    for (int64_t i = 0; i < cells; ++i) e->m_pTiles[i] = BufferReadU32(b);
  }
  e->m_tiledataMask = BufferReadU32(b);
  return true;
}

void ReadSprite(IBuffer* b, CRoom* room, CLayer* layer) {
  CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
  SpriteFields(*e, BufferFieldReader{b});
  e->m_imageIndex = 0.0f;  // not saved: a restored sprite element starts at its first image
  Add(room, layer, e);
}

void ReadTile(IBuffer* b, CRoom* room, CLayer* layer) {
  CLayerTileElement* e = CLayerManager::GetNewTileElement();
  TileFields(*e, BufferFieldReader{b});
  Add(room, layer, e);
}

}  // namespace

void CBackTW2::Serialise(IBuffer* b) const { BackgroundFields(*this, BufferFieldWriter{b}); }
void CBackTW2::DeSerialise(IBuffer* b) { BackgroundFields(*this, BufferFieldReader{b}); }

void CLayer::Serialize(IBuffer* b) const {
  BufferWriteS32(b, m_id);
  BufferWriteText(b, m_pName);
  BufferWriteS32(b, m_depth);
  BufferWriteF32(b, m_xoffset);
  BufferWriteF32(b, m_yoffset);
  BufferWriteF32(b, m_hspeed);
  BufferWriteF32(b, m_vspeed);
  BufferWriteBool(b, m_visible);
  BufferWriteBool(b, m_dynamic);
  BufferWriteS32(b, m_beginScript);
  BufferWriteS32(b, m_endScript);
  BufferWriteS32(b, m_shaderID);
  WriteGroup<CLayerBackgroundElement>(b, this, eLayerElementType_Background, [b](const CLayerBackgroundElement* e) {
    CBackTW2 none{};
    (e->m_pBackground != nullptr ? e->m_pBackground : &none)->Serialise(b);
  });
  WriteGroup<CLayerTilemapElement>(b, this, eLayerElementType_Tilemap, [b](const CLayerTilemapElement* e) { WriteTilemap(b, e); });
  WriteGroup<CLayerSpriteElement>(b, this, eLayerElementType_Sprite, [b](const CLayerSpriteElement* e) {
    SpriteFields(*e, BufferFieldWriter{b});
  });
  WriteGroup<CLayerTileElement>(b, this, eLayerElementType_Tile,
                                [b](const CLayerTileElement* e) { TileFields(*e, BufferFieldWriter{b}); });
}

bool CLayerManager::DeSerializeLayer(CRoom* room, IBuffer* b) {
  BufferValueCheck check;
  CLayer* layer = GetNewLayer();
  layer->m_id = BufferReadS32(b);
  char* name = BufferReadText(b);
  // A layer without a name is saved with an empty one.
  if (name != nullptr && name[0] == '\0') {
    MemoryManager::Free(name);
    name = nullptr;
  }
  layer->m_pName = name;
  layer->m_nameOwned = name != nullptr;
  layer->m_depth = BufferReadS32(b);
  layer->m_xoffset = BufferReadF32(b);
  layer->m_yoffset = BufferReadF32(b);
  layer->m_hspeed = BufferReadF32(b);
  layer->m_vspeed = BufferReadF32(b);
  layer->m_visible = BufferReadBool(b);
  layer->m_dynamic = BufferReadBool(b);
  layer->m_beginScript = BufferReadS32(b);
  layer->m_endScript = BufferReadS32(b);
  layer->m_shaderID = BufferReadS32(b);
  // In the room from here on, so that the room's clearing returns it and its elements to their pools.
  InsertLayerIntoActiveList(room, layer);
  if (!check.Ok()) return false;
  int32_t count = 0;
  if (!GroupCount(b, kBackgroundBytes, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CLayerBackgroundElement* e = GetNewBackgroundElement();
    e->m_pBackground = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, true));
    e->m_pBackground->DeSerialise(b);
    Add(room, layer, e);
  }
  if (!GroupCount(b, kTilemapBytes, &count)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadTilemap(b, room, layer)) return false;
  if (!GroupCount(b, kSpriteBytes, &count)) return false;
  for (int32_t i = 0; i < count; ++i) ReadSprite(b, room, layer);
  if (!GroupCount(b, kTileBytes, &count)) return false;
  for (int32_t i = 0; i < count; ++i) ReadTile(b, room, layer);
  return check.Ok();
}

void CLayerManager::FinishLoadedRoom(CRoom* room, bool isCurrentRoom) {
  for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) {
    // A layer made later must not take a loaded id.
    if (layer->m_id > m_LayerIDWatermark) m_LayerIDWatermark = layer->m_id;
    if (layer->m_beginScript != -1 || layer->m_endScript != -1) EnsureScriptInstance();
    if (!isCurrentRoom) continue;
    // Background, tile-map, sprite and tile elements have no runtime data to build.
    for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
      if (e->m_type != eLayerElementType_Instance) e->m_bRuntimeDataInitialised = true;
  }
}
