// Building a table room's layers from the layer list of the data image, and copying a room's layers into the
// running copy of the room.
#include <cstring>

#include "core/memory_manager.h"
#include "room/layer_manager.h"
#include "room/layer_records.h"
#include "room/room.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

namespace {
// Label handed to LoadError, together with the offset of the first check that failed, when a
// room's layer list does not fit the image.
constexpr const char* kWhat = "ROOM layers";

// The layer list and everything it points at, checked against the image before anything is built.
class LayerListCheck {
 public:
  LayerListCheck(const uint8_t* base, int64_t size) : base_(base), size_(size) {}

  // Reads the list's count and entry table, then checks each layer record it names, stopping at
  // the first failure. Entries are read only after Table has proved the whole table lies inside
  // the image.
  bool List(int64_t at) {
    uint32_t count = 0;
    if (!Table(at, &count)) return false;
    for (uint32_t i = 0; i < count; ++i)
      if (!Layer(ImageRead<uint32_t>(base_, at + 4 + 4 * int64_t{i}))) return false;
    return true;
  }
  // The offset passed to the first failing Fail call; stays 0 while every check has passed.
  int64_t FailedAt() const { return failedAt_; }

 private:
  // Records where the check failed and returns false, so it can close an `||` chain and end the
  // check.
  bool Fail(int64_t at) {
    failedAt_ = at;
    return false;
  }
  // Offset 0 counts as outside, since a 0 offset means "none". Written as `at <= size_ - length`
  // so the sum cannot overflow: with size_ 100 and at 96, a length of 4 passes and a length of 8
  // fails.
  bool Inside(int64_t at, int64_t length) {
    return (at > 0 && length >= 0 && at <= size_ - length) || Fail(at);
  }
  // An int32 count and that many u32 entries.
  bool Table(int64_t at, uint32_t* count) {
    // The count is read only once its own four bytes are known to be inside. A u32 count times 4
    // still fits in int64: count 3 needs 4 + 12 = 16 bytes.
    if (!Inside(at, 4)) return false;
    *count = ImageRead<uint32_t>(base_, at);
    return Inside(at, 4 + 4 * int64_t{*count});
  }
  // A name offset: 0 for none, else a NUL-terminated text inside the image.
  bool Name(int64_t at) {
    // The failure is reported at the name field's offset, not at the text it points to.
    const uint32_t offset = ImageRead<uint32_t>(base_, at);
    return offset == 0 || ImageTextAt(base_, size_, offset) != nullptr || Fail(at);
  }
  bool Layer(int64_t at) {
    // The fixed header and its name come first; the kind's own data begins right after
    // kLayerRecordSize.
    if (!Inside(at, kLayerRecordSize) || !Name(at + kLayerName)) return false;
    const int64_t data = at + kLayerRecordSize;
    switch (ImageRead<int32_t>(base_, at + kLayerKind)) {
      case kLayerKindBackground:
        return Inside(data, kBackgroundDataSize);
      case kLayerKindInstances: {
        uint32_t count = 0;
        // Only the count and id table are checked here; the ids themselves are not.
        return Table(data, &count);
      }
      case kLayerKindAssets:
        // The fixed assets block, then its tile list and sprite list; only sprite records carry a
        // name that must be checked.
        return Inside(data, kAssetsDataSize) &&
               Records(ImageRead<uint32_t>(base_, data + kAssetsTiles), kAssetTileRecordSize, false) &&
               Records(ImageRead<uint32_t>(base_, data + kAssetsSprites), kAssetSpriteRecordSize, true);
      case kLayerKindTilemap: {
        if (!Inside(data, kTilemapDataSize)) return false;
        const int64_t w = ImageRead<int32_t>(base_, data + kTilemapWidth);
        const int64_t h = ImageRead<int32_t>(base_, data + kTilemapHeight);
        // Both sides are non-negative int32, so w * h fits in int64. Bounding it by size_ first
        // keeps 4 * w * h from overflowing: a 10 by 5 map needs 200 bytes of u32 cells after the
        // fixed block.
        if (w < 0 || h < 0 || w * h > size_) return Fail(data + kTilemapWidth);
        return Inside(data + kTilemapDataSize, 4 * w * h);
      }
      default:
        // Unknown kinds pass with only their header checked; the builder then adds such a layer
        // with no elements.
        return true;
    }
  }
  // A list of records (offset 0: no list); every entry must be a record inside the image.
  bool Records(uint32_t list, int64_t recordSize, bool named) {
    // An offset of 0 means the layer has no such list, which is not a failure.
    if (list == 0) return true;
    uint32_t count = 0;
    if (!Table(list, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const int64_t record = ImageRead<uint32_t>(base_, list + 4 + 4 * int64_t{i});
      if (!Inside(record, recordSize) || (named && !Name(record + kAssetSpriteName))) return false;
    }
    return true;
  }

  const uint8_t* base_;
  int64_t size_;
  int64_t failedAt_ = 0;
};

// Run only after LayerListCheck has accepted the same list, so it reads fields without bounds
// checks.
class LayerListBuilder {
 public:
  LayerListBuilder(CRoom* room, const uint8_t* base) : room_(room), base_(base) {}

  // Builds one layer from the record at `at`, adds its elements by kind, inserts it into the
  // room's active list and raises the layer id watermark.
  void Layer(int64_t at) {
    CLayer* layer = CLayerManager::GetNewLayer();
    // The name points into the image and is not duplicated.
    layer->m_pName = Text(at + kLayerName);
    layer->m_id = I32(at + kLayerId);
    layer->m_depth = I32(at + kLayerDepth);
    layer->m_xoffset = F32(at + kLayerXOffset);
    layer->m_yoffset = F32(at + kLayerYOffset);
    layer->m_hspeed = F32(at + kLayerHSpeed);
    layer->m_vspeed = F32(at + kLayerVSpeed);
    layer->m_visible = I32(at + kLayerVisible) != 0;
    const int64_t data = at + kLayerRecordSize;
    switch (I32(at + kLayerKind)) {
      case kLayerKindBackground:
        Background(layer, data);
        break;
      case kLayerKindInstances:
        for (int32_t i = 0, n = I32(data); i < n; ++i) {
          CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
          e->m_instanceID = I32(data + 4 + 4 * int64_t{i});
          Add(layer, e);
        }
        break;
      case kLayerKindAssets:
        ForEachRecord(U32(data + kAssetsTiles), [&](int64_t r) { Tile(layer, r); });
        ForEachRecord(U32(data + kAssetsSprites), [&](int64_t r) { Sprite(layer, r); });
        break;
      case kLayerKindTilemap: {
        CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
        e->m_backgroundIndex = I32(data + kTilemapTileSet);
        e->m_mapWidth = I32(data + kTilemapWidth);
        e->m_mapHeight = I32(data + kTilemapHeight);
        // The element uses the image's cell array in place. Unlike the copy made in CopyElement,
        // it does not set m_tilesOwned.
        e->m_pTiles = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(base_ + data + kTilemapDataSize));
        e->m_pName = layer->m_pName;
        Add(layer, e);
        break;
      }
      default:
        // A layer of an unknown kind is still inserted, with no elements.
        break;
    }
    CLayerManager::InsertLayerIntoActiveList(room_, layer);
    // Leaves the watermark at the highest id of any layer built so far.
    if (layer->m_id > CLayerManager::m_LayerIDWatermark) CLayerManager::m_LayerIDWatermark = layer->m_id;
  }

 private:
  int32_t I32(int64_t at) const { return ImageRead<int32_t>(base_, at); }
  uint32_t U32(int64_t at) const { return ImageRead<uint32_t>(base_, at); }
  float F32(int64_t at) const { return ImageRead<float>(base_, at); }
  // Returns a pointer into the image, or nullptr for offset 0, without copying the text.
  const char* Text(int64_t at) const {
    const uint32_t offset = U32(at);
    return offset != 0 ? reinterpret_cast<const char*>(base_ + offset) : nullptr;
  }
  template <typename F>
  void ForEachRecord(uint32_t list, F each) {
    if (list == 0) return;
    // The count sits at the start of the list, and entry i at list + 4 + 4 * i.
    for (uint32_t i = 0, n = U32(list); i < n; ++i) each(U32(list + 4 + 4 * int64_t{i}));
  }
  void Add(CLayer* layer, CLayerElementBase* e) {
    // Each element takes the current m_CurrentElementID and then advances it, so ids run upward in
    // the order elements are added.
    e->m_id = CLayerManager::m_CurrentElementID++;
    CLayerManager::AddElementToLayer(room_, layer, e, false);
  }

  void Background(CLayer* layer, int64_t data) {
    CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
    auto* b = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, true));
    b->visible = I32(data + kBackgroundVisible) != 0;
    b->foreground = I32(data + kBackgroundForeground) != 0;
    b->index = I32(data + kBackgroundSprite);
    b->htiled = I32(data + kBackgroundHTiled) != 0;
    b->vtiled = I32(data + kBackgroundVTiled) != 0;
    b->stretch = I32(data + kBackgroundStretch) != 0;
    const uint32_t colour = U32(data + kBackgroundColour);
    // The stored colour is split into a blend colour and an alpha.
    b->blend = static_cast<int32_t>(ColourBlend(colour));
    b->alpha = ColourAlpha(colour);
    b->imageIndex = F32(data + kBackgroundImageIndex);
    b->imageSpeed = F32(data + kBackgroundImageSpeed);
    b->speedType = I32(data + kBackgroundSpeedType);
    // The background record has no scale fields, so every background starts unscaled.
    b->xscale = 1.0f;
    b->yscale = 1.0f;
    e->m_pBackground = b;
    e->m_pName = layer->m_pName;
    Add(layer, e);
  }

  void Tile(CLayer* layer, int64_t r) {
    CLayerTileElement* e = CLayerManager::GetNewTileElement();
    e->m_x = static_cast<float>(I32(r + kAssetTileX));
    e->m_y = static_cast<float>(I32(r + kAssetTileY));
    e->m_index = I32(r + kAssetTileSprite);
    e->m_xo = I32(r + kAssetTileLeft);
    e->m_yo = I32(r + kAssetTileTop);
    e->m_w = I32(r + kAssetTileWidth);
    e->m_h = I32(r + kAssetTileHeight);
    e->m_imageScaleX = F32(r + kAssetTileXScale);
    e->m_imageScaleY = F32(r + kAssetTileYScale);
    const uint32_t colour = U32(r + kAssetTileColour);
    e->m_imageBlend = ColourBlend(colour);
    e->m_imageAlpha = ColourAlpha(colour);
    // No visibility or angle is read from the tile record, so every tile starts visible and
    // unrotated.
    e->m_visible = true;
    e->m_imageAngle = 0.0f;
    Add(layer, e);
  }

  void Sprite(CLayer* layer, int64_t r) {
    CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
    e->m_pName = Text(r + kAssetSpriteName);
    e->m_sprite = I32(r + kAssetSpriteIndex);
    e->m_x = static_cast<float>(I32(r + kAssetSpriteX));
    e->m_y = static_cast<float>(I32(r + kAssetSpriteY));
    e->m_imageScaleX = F32(r + kAssetSpriteXScale);
    e->m_imageScaleY = F32(r + kAssetSpriteYScale);
    const uint32_t colour = U32(r + kAssetSpriteColour);
    e->m_imageBlend = ColourBlend(colour);
    e->m_imageAlpha = ColourAlpha(colour);
    e->m_imageSpeed = F32(r + kAssetSpriteImageSpeed);
    e->m_speedType = I32(r + kAssetSpriteSpeedType);
    e->m_imageIndex = F32(r + kAssetSpriteImageIndex);
    e->m_imageAngle = F32(r + kAssetSpriteAngle);
    Add(layer, e);
  }

  CRoom* room_;
  const uint8_t* base_;
};
}  // namespace

bool CLayerManager::BuildRoomLayers(CRoom* room, const uint8_t* image, int64_t imageSize, int64_t at) {
  // A null room, a null image or a list offset of 0 builds nothing and still reports success.
  if (room == nullptr || image == nullptr || at == 0) return true;
  LayerListCheck check(image, imageSize);
  // The whole list is validated before Init or any allocation, so a damaged list leaves no
  // half-built layers behind.
  if (!check.List(at)) return LoadError(kWhat, check.FailedAt());
  if (!m_bInitialised) Init();
  LayerListBuilder builder(room, image);
  // Layers are built in list order, each taking its offset from the already-checked entry table.
  for (uint32_t i = 0, n = ImageRead<uint32_t>(image, at); i < n; ++i)
    builder.Layer(ImageRead<uint32_t>(image, at + 4 + 4 * int64_t{i}));
  return true;
}

namespace {
// Names lying in the data image are shared. Any other name is duplicated with its NUL, and
// DuplicateRoomLayers marks ownership by comparing the pointers.
const char* CopyLayerName(const char* name) {
  if (name == nullptr || MemoryInWad(name)) return name;
  const size_t size = std::strlen(name) + 1;
  auto* copy = static_cast<char*>(MemoryManager::Alloc(size, MX_TAG, false));
  std::memcpy(copy, name, size);
  return copy;
}

// Copies the whole element by assignment, then clears its list links, its layer back-pointer and
// its runtime-initialised flag, so it can be added to another layer.
template <typename T>
T* CopyPlain(const T* source, T* copy) {
  *copy = *source;
  copy->m_pNext = copy->m_pPrev = nullptr;
  copy->m_layer = nullptr;
  copy->m_bRuntimeDataInitialised = false;
  return copy;
}

// The old-style tile block: count n, n pointers to the records, then the records themselves.
uint8_t* CopyOldTileBlock(const uint8_t* block) {
  // The copy keeps the same layout. With count 2, records start at 4 + 16 = 20 and record i lies
  // at 20 + kOldTileRecordSize * i. A negative count copies no records, and a null source pointer
  // stays null in the copy.
  if (block == nullptr) return nullptr;
  const int32_t n = ImageRead<int32_t>(block, 0);
  const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
  const size_t records = 4 + 8 * count;
  auto* copy =
      static_cast<uint8_t*>(MemoryManager::Alloc(records + kOldTileRecordSize * count, MX_TAG, true));
  std::memcpy(copy, &n, 4);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* source = ImageRead<const uint8_t*>(block, static_cast<int64_t>(4 + 8 * i));
    uint8_t* record = copy + records + kOldTileRecordSize * i;
    if (source != nullptr)
      std::memcpy(record, source, kOldTileRecordSize);
    else
      record = nullptr;
    std::memcpy(copy + 4 + 8 * i, &record, 8);
  }
  return copy;
}

// Returns nullptr for elements that are not copied: a background without data, an old tilemap with
// neither a tile block nor slabs, and any unknown type. The caller drops these.
CLayerElementBase* CopyElement(const CLayerElementBase* source) {
  switch (source->m_type) {
    case eLayerElementType_Background: {
      auto* s = static_cast<const CLayerBackgroundElement*>(source);
      if (s->m_pBackground == nullptr) return nullptr;
      auto* e = CopyPlain(s, CLayerManager::GetNewBackgroundElement());
      // The background data gets its own allocation, so the source and the copy never share it.
      e->m_pBackground = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, false));
      *e->m_pBackground = *s->m_pBackground;
      return e;
    }
    case eLayerElementType_Instance: {
      // Instance elements carry only their element id and instance id.
      CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
      e->m_id = source->m_id;
      e->m_instanceID = static_cast<const CLayerInstanceElement*>(source)->m_instanceID;
      return e;
    }
    case eLayerElementType_OldTilemap: {
      auto* s = static_cast<const CLayerOldTilemapElement*>(source);
      if (s->m_pTiles == nullptr && s->m_tiles.m_Count == 0) return nullptr;
      CLayerOldTilemapElement* e = CLayerManager::GetNewOldTilemapElement();
      e->m_id = s->m_id;
      e->m_pName = s->m_pName;
      e->m_numTiles = s->m_numTiles;
      e->m_pTiles = CopyOldTileBlock(s->m_pTiles);
      // Slabs are copied in order. The runtime flag is set only when slabs were copied, so a
      // block-only copy starts uninitialised.
      if (s->m_tiles.m_Count > 0) {
        for (const CTileSlab* slab = s->m_tiles.m_pFirst; slab != nullptr; slab = slab->m_pNext) {
          CTileSlab* copy = CLayerManager::GetNewTileSlab();
          std::memcpy(copy->tiles, slab->tiles, sizeof copy->tiles);
          copy->m_count = slab->m_count;
          e->m_tiles.Append(copy);
        }
        e->m_bRuntimeDataInitialised = true;
      }
      return e;
    }
    case eLayerElementType_Sprite:
      return CopyPlain(static_cast<const CLayerSpriteElement*>(source), CLayerManager::GetNewSpriteElement());
    case eLayerElementType_ParticleSystem:
      return CopyPlain(static_cast<const CLayerParticleElement*>(source),
                       CLayerManager::GetNewParticleElement());
    case eLayerElementType_Tile:
      return CopyPlain(static_cast<const CLayerTileElement*>(source), CLayerManager::GetNewTileElement());
    case eLayerElementType_Tilemap: {
      auto* s = static_cast<const CLayerTilemapElement*>(source);
      CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
      e->m_id = s->m_id;
      e->m_pName = s->m_pName;
      e->m_backgroundIndex = s->m_backgroundIndex;
      e->m_x = s->m_x;
      e->m_y = s->m_y;
      e->m_mapWidth = s->m_mapWidth;
      e->m_mapHeight = s->m_mapHeight;
      e->m_animationFrame = s->m_animationFrame;
      // Zero when either dimension is 0 or below. A 20 by 15 map gives 300 cells, or 1200 bytes,
      // multiplied in size_t.
      const size_t cells = s->m_mapWidth > 0 && s->m_mapHeight > 0
                               ? static_cast<size_t>(s->m_mapWidth) * static_cast<size_t>(s->m_mapHeight)
                               : 0;
      // With no cells or no source tiles, the copy has no tile array.
      if (cells > 0 && s->m_pTiles != nullptr) {
        e->m_pTiles = static_cast<uint32_t*>(MemoryManager::Alloc(cells * 4, MX_TAG, false));
        e->m_tilesOwned = true;
        std::memcpy(e->m_pTiles, s->m_pTiles, cells * 4);
      }
      return e;
    }
    default:
      return nullptr;
  }
}
}  // namespace

// Empties dest first and gives it fresh lookup buckets before any insertion. The source's layers
// are then recreated in order, keeping their ids.
void CLayerManager::DuplicateRoomLayers(CRoom* dest, CRoom* src) {
  if (dest == nullptr || src == nullptr) return;
  CleanRoomLayers(dest);
  dest->m_LayerLookup.NewBuckets();
  dest->m_ElementLookup.NewBuckets();
  dest->m_InstanceElementLookup.NewBuckets();
  for (const CLayer* s = src->m_Layers.m_pFirst; s != nullptr; s = s->m_pNext) {
    CLayer* layer = GetNewLayer();
    layer->m_id = s->m_id;
    layer->m_depth = s->m_depth;
    layer->m_xoffset = s->m_xoffset;
    layer->m_yoffset = s->m_yoffset;
    layer->m_hspeed = s->m_hspeed;
    layer->m_vspeed = s->m_vspeed;
    layer->m_visible = s->m_visible;
    layer->m_beginScript = s->m_beginScript;
    layer->m_endScript = s->m_endScript;
    layer->m_shaderID = s->m_shaderID;
    // A value of -1 means no script; either script being set needs the layer manager's script
    // instance.
    if (layer->m_beginScript != -1 || layer->m_endScript != -1) EnsureScriptInstance();
    layer->m_pName = CopyLayerName(s->m_pName);
    // True only when CopyLayerName made a fresh copy.
    layer->m_nameOwned = layer->m_pName != s->m_pName;
    for (const CLayerElementBase* se = s->m_elements.m_pFirst; se != nullptr; se = se->m_pNext)
      if (CLayerElementBase* copy = CopyElement(se)) AddElementToLayer(dest, layer, copy, false);
    dest->m_Layers.Append(layer);
    dest->m_LayerLookup.Insert(layer->m_id, layer);
  }
}
