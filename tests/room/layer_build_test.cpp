// Building a table room's layers from writer-made layer lists, refusing damaged lists, and copying the
// layers into the running room.
#include <cstring>
#include <functional>

#include "code/error.h"
#include "room/layer_records.h"
#include "room/layer_world.h"
#include "runner/load/load_error.h"

using datafile::LayerDesc;

namespace {
using LayerBuild = LayerWorld;

// Builds the description that the writer turns into image records; a null name leaves the name
// unset, which the room then shows as a null layer name.
LayerDesc Layer(const char* name, int id, int kind, int depth) {
  LayerDesc l;
  if (name != nullptr) l.name = name;
  l.id = id;
  l.kind = kind;
  l.depth = depth;
  return l;
}

// Casts every element to an instance element, so it must only be called on an instances layer.
std::vector<int> InstanceIds(const CLayer* layer) {
  std::vector<int> ids;
  for (CLayerElementBase* e : Elements(layer))
    ids.push_back(static_cast<CLayerInstanceElement*>(e)->m_instanceID);
  return ids;
}

// Kinds in list order, with the x of tiles and sprites (the records are told apart by x).
std::vector<std::pair<int, float>> KindsAndX(const CLayer* layer) {
  std::vector<std::pair<int, float>> out;
  for (CLayerElementBase* e : Elements(layer)) {
    // Any element that is not a tile is read as a sprite, so the layer must hold only those two
    // kinds.
    float x = e->m_type == eLayerElementType_Tile ? static_cast<CLayerTileElement*>(e)->m_x
                                                  : static_cast<CLayerSpriteElement*>(e)->m_x;
    out.emplace_back(e->m_type, x);
  }
  return out;
}

// An assets layer with two tiles and two sprites; only the first of each is filled in, and the
// second differs from it by x alone. The tile colour 0x40102030 splits into blend 0x102030 and
// alpha byte 0x40 (64), as the checks expect.
LayerDesc Assets() {
  LayerDesc l = Layer("Assets", 4, datafile::kLayerAssets, 10);
  datafile::LayerTileDesc t1, t2;
  t1.x = 1;
  t1.sprite = 3;
  t1.left = 4;
  t1.top = 5;
  t1.width = 16;
  t1.height = 8;
  t1.xscale = 2.0f;
  t1.colour = 0x40102030u;
  t2.x = 2;
  datafile::LayerSpriteDesc s1, s2;
  s1.x = 11;
  s1.name = "rock";
  s1.sprite = 6;
  s1.y = -7;
  s1.imageSpeed = 0.5f;
  s1.speedType = 1;
  s1.imageIndex = 2.0f;
  s1.angle = 45.0f;
  s1.colour = 0xFF00FF00u;
  s2.x = 12;
  l.tiles = std::vector<datafile::LayerTileDesc>{t1, t2};
  l.sprites = std::vector<datafile::LayerSpriteDesc>{s1, s2};
  return l;
}
}  // namespace

// The table room holds the instance elements newest first, so 100001..100003 read back reversed,
// while the copy made for play holds them in record order again.
TEST_F(LayerBuild, InstanceElementsStandReversedInTheTableRoomAndInRecordOrderWhenCopied) {
  LayerDesc instances = Layer("Instances", 3, datafile::kLayerInstances, 0);
  instances.instances = {100001, 100002, 100003};
  CRoom* table = TableRoom({instances});
  CLayer* layer = CLayerManager::GetLayerFromName(table, "instances");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(InstanceIds(layer), (std::vector<int>{100003, 100002, 100001}));
  // The layer's name points into the loaded image, not into a separate allocation.
  EXPECT_TRUE(MemoryInWad(layer->m_pName));

  CRoom* running = NewRoom();
  CLayerManager::DuplicateRoomLayers(running, table);
  CLayer* copy = CLayerManager::GetLayerFromID(running, 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(InstanceIds(copy), (std::vector<int>{100001, 100002, 100003}));
  EXPECT_EQ(ElementIds(copy), (std::vector<int>{0, 1, 2}));  // copies keep their source's ids
  EXPECT_EQ(copy->m_pName, layer->m_pName);                  // a name in the image is shared
  EXPECT_EQ(CLayerManager::GetLayerIDForInstance(running, 100002), 3);
}

TEST_F(LayerBuild, AssetsListSpritesBeforeTilesReversedThenInRecordOrderInTheCopy) {
  CRoom* table = TableRoom({Assets()});
  CLayer* layer = CLayerManager::GetLayerFromID(table, 4);
  ASSERT_NE(layer, nullptr);
  using K = std::vector<std::pair<int, float>>;
  // In the table room the sprites (kind 4) come before the tiles (kind 7), and each group is
  // reversed: x 12, 11, then 2, 1.
  EXPECT_EQ(KindsAndX(layer), (K{{4, 12.0f}, {4, 11.0f}, {7, 2.0f}, {7, 1.0f}}));
  // Because of that reversal, the last element is the first tile record.
  auto* t1 = static_cast<CLayerTileElement*>(layer->m_elements.m_pLast);
  EXPECT_EQ(t1->m_index, 3);
  EXPECT_EQ(t1->m_xo, 4);
  EXPECT_EQ(t1->m_yo, 5);
  EXPECT_EQ(t1->m_w, 16);
  EXPECT_EQ(t1->m_h, 8);
  EXPECT_EQ(t1->m_imageScaleX, 2.0f);
  EXPECT_EQ(t1->m_imageBlend, 0x102030u);
  // The alpha byte times 0.003921569 (about 1/255) gives the float alpha, so 64 gives about 0.25.
  EXPECT_EQ(t1->m_imageAlpha, 64 * 0.003921569f);
  EXPECT_TRUE(t1->m_visible);
  EXPECT_EQ(t1->m_pName, nullptr);
  auto* s1 = static_cast<CLayerSpriteElement*>(Elements(layer)[1]);
  EXPECT_STREQ(s1->m_pName, "rock");
  EXPECT_EQ(s1->m_sprite, 6);
  EXPECT_EQ(s1->m_y, -7.0f);
  EXPECT_EQ(s1->m_imageSpeed, 0.5f);
  EXPECT_EQ(s1->m_speedType, 1);
  EXPECT_EQ(s1->m_imageIndex, 2.0f);
  EXPECT_EQ(s1->m_imageAngle, 45.0f);
  EXPECT_EQ(s1->m_imageBlend, 0x00FF00u);
  EXPECT_EQ(s1->m_imageAlpha, 255 * 0.003921569f);

  CRoom* running = NewRoom();
  CLayerManager::DuplicateRoomLayers(running, table);
  CLayer* copy = CLayerManager::GetLayerFromID(running, 4);
  // The copy puts the tiles first and then the sprites, each group in record order.
  EXPECT_EQ(KindsAndX(copy), (K{{7, 1.0f}, {7, 2.0f}, {4, 11.0f}, {4, 12.0f}}));
  EXPECT_FALSE(copy->m_dynamic);
}

TEST_F(LayerBuild, OtherKindsGiveEmptyLayersAndTheWatermarkIsTheLargestId) {
  // The layers come back sorted by depth 10, 20, 30, which gives ids 9, 5, 3; only the kind-5
  // layer is checked to have no elements.
  CRoom* table = TableRoom({Layer("five", 3, 5, 30), Layer(nullptr, 9, 0, 10), Layer("bg", 5, 1, 20)});
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(table), 3);
  std::vector<int> ids;
  for (CLayer* l : Layers(table)) ids.push_back(l->m_id);
  EXPECT_EQ(ids, (std::vector<int>{9, 5, 3}));
  EXPECT_EQ(CLayerManager::GetLayerFromID(table, 3)->m_elements.m_Count, 0);
  EXPECT_EQ(CLayerManager::GetLayerFromID(table, 9)->m_pName, nullptr);
  // The id watermark becomes the largest loaded id, 9, so the next layer added at runtime gets 10
  // and cannot clash with a loaded id.
  EXPECT_EQ(CLayerManager::m_LayerIDWatermark, 9);
  EXPECT_EQ(CLayerManager::AddLayer(room(), 0, nullptr)->m_id, 10);
}

TEST_F(LayerBuild, ABackgroundLayerGivesItsElementTheNameAndTheColourAsBlendAndAlpha) {
  LayerDesc bg = Layer("Sky", 2, datafile::kLayerBackground, 100);
  bg.xoffset = 1.5f;
  bg.yoffset = -2.0f;
  bg.hspeed = 0.25f;
  bg.vspeed = 4.0f;
  bg.visible = 0;
  // Read against the checks below: visible, foreground, sprite index 7, htiled, not vtiled,
  // stretch, colour 0x80FF8040 (alpha byte 128), image index 1, image speed 15, speed type 1.
  bg.background = {1, 1, 7, 1, 0, 1, 0x80FF8040u, 1.0f, 15.0f, 1};
  CRoom* table = TableRoom({bg});
  CLayer* layer = CLayerManager::GetLayerFromID(table, 2);
  EXPECT_EQ(layer->m_depth, 100);
  EXPECT_EQ(layer->m_xoffset, 1.5f);
  EXPECT_EQ(layer->m_yoffset, -2.0f);
  EXPECT_EQ(layer->m_hspeed, 0.25f);
  EXPECT_EQ(layer->m_vspeed, 4.0f);
  // The layer's visible flag comes from bg.visible (0), while the background record's own visible
  // flag stays true.
  EXPECT_FALSE(layer->m_visible);
  EXPECT_EQ(layer->m_beginScript, -1);
  EXPECT_EQ(layer->m_shaderID, -1);
  auto* e = static_cast<CLayerBackgroundElement*>(layer->m_elements.m_pFirst);
  ASSERT_EQ(e->m_type, eLayerElementType_Background);
  // The element shares the layer's name pointer instead of holding its own copy.
  EXPECT_EQ(e->m_pName, layer->m_pName);
  const CBackTW2& b = *e->m_pBackground;
  EXPECT_TRUE(b.visible);
  EXPECT_TRUE(b.foreground);
  EXPECT_EQ(b.index, 7);
  EXPECT_TRUE(b.htiled);
  EXPECT_FALSE(b.vtiled);
  EXPECT_TRUE(b.stretch);
  EXPECT_EQ(b.xscale, 1.0f);
  EXPECT_EQ(b.yscale, 1.0f);
  EXPECT_EQ(b.blend, 0xFF8040);
  EXPECT_EQ(b.alpha, 128 * 0.003921569f);
  EXPECT_EQ(b.imageIndex, 1.0f);
  EXPECT_EQ(b.imageSpeed, 15.0f);
  EXPECT_EQ(b.speedType, 1);

  CRoom* running = NewRoom();
  CLayerManager::DuplicateRoomLayers(running, table);
  auto* copy =
      static_cast<CLayerBackgroundElement*>(CLayerManager::GetLayerFromID(running, 2)->m_elements.m_pFirst);
  // The copy gets its own background record that is byte-for-byte equal to the source, and it
  // keeps the source element's id.
  ASSERT_NE(copy->m_pBackground, e->m_pBackground);
  EXPECT_EQ(std::memcmp(copy->m_pBackground, e->m_pBackground, sizeof(CBackTW2)), 0);
  EXPECT_EQ(copy->m_id, e->m_id);
}

TEST_F(LayerBuild, TileMapCellsAreUsedInPlaceAndCopiedForPlay) {
  LayerDesc map = Layer("Ground", 6, datafile::kLayerTilemap, 50);
  map.tileset = 2;
  map.width = 3;
  map.height = 2;
  // The high bits of the fourth and sixth cells are kept unchanged, both in the image and in the
  // copy.
  map.cells = {1, 2, 3, 0x10000004u, 5, 0x70000006u};
  CRoom* table = TableRoom({map});
  auto* e = static_cast<CLayerTilemapElement*>(CLayerManager::GetLayerFromID(table, 6)->m_elements.m_pFirst);
  ASSERT_EQ(e->m_type, eLayerElementType_Tilemap);
  EXPECT_EQ(e->m_backgroundIndex, 2);
  EXPECT_EQ(e->m_mapWidth, 3);
  EXPECT_EQ(e->m_mapHeight, 2);
  EXPECT_TRUE(MemoryInWad(e->m_pTiles));
  EXPECT_EQ(e->m_pTiles[5], 0x70000006u);
  EXPECT_STREQ(e->m_pName, "Ground");

  // Set on the source so that the check after copying shows the copy resets the mask to 0x7FFFFFFF
  // instead of taking the source's value.
  e->m_tiledataMask = 0xFF;
  CRoom* running = NewRoom();
  CLayerManager::DuplicateRoomLayers(running, table);
  auto* copy =
      static_cast<CLayerTilemapElement*>(CLayerManager::GetLayerFromID(running, 6)->m_elements.m_pFirst);
  EXPECT_FALSE(MemoryInWad(copy->m_pTiles));
  EXPECT_EQ(copy->m_tiledataMask, 0x7FFFFFFFu);
  EXPECT_EQ(std::vector<uint32_t>(copy->m_pTiles, copy->m_pTiles + 6), map.cells);
  // Writing to the copy leaves the source cells untouched, so the copy owns separate storage.
  copy->m_pTiles[0] = 99;
  EXPECT_EQ(e->m_pTiles[0], 1u);
  // Removing the table room's element leaves the image's cells alone (the sanitizer would see a bad free).
  CLayerManager::RemoveLayer(table, 6);
}

TEST_F(LayerBuild, CopiesAreNeverDynamicAndABeginScriptMakesTheScriptInstanceOnce) {
  CRoom* source = NewRoom();
  CLayer* named = CLayerManager::AddLayer(source, 1, "own name");
  CLayer* dynamic = CLayerManager::AddDynamicLayer(source, 2);
  named->m_beginScript = 4;
  dynamic->m_endScript = 5;
  // No script instance may exist before the duplicate; copying layers that carry begin or end
  // scripts is what creates it.
  ASSERT_EQ(CLayerManager::m_pScriptInstance, nullptr);
  CRoom* copyRoom = NewRoom();
  CLayerManager::DuplicateRoomLayers(copyRoom, source);
  CInstance* script = CLayerManager::m_pScriptInstance;
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->i_id, 0);
  EXPECT_EQ(script->m_pObject, nullptr);  // object -1: bound to no object, in no list
  std::vector<CLayer*> copies = Layers(copyRoom);
  ASSERT_EQ(copies.size(), 2u);
  // The dynamic source layer becomes an ordinary layer in the copy.
  EXPECT_FALSE(copies[0]->m_dynamic);
  EXPECT_FALSE(copies[1]->m_dynamic);
  EXPECT_STREQ(copies[0]->m_pName, "own name");
  EXPECT_NE(copies[0]->m_pName, named->m_pName);  // a name outside the image is copied
  EXPECT_EQ(copies[0]->m_beginScript, 4);
  EXPECT_EQ(copies[1]->m_endScript, 5);
  EXPECT_EQ(CLayerManager::m_pScriptInstance, script);
  // Copying again cleans the destination first.
  CLayerManager::DuplicateRoomLayers(copyRoom, source);
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(copyRoom), 2);
  // The second copy reuses the same script instance and does not make another.
  EXPECT_EQ(CLayerManager::m_pScriptInstance, script);
}

// Loading an empty layer list still initialises the layer manager, and building from list offset 0
// returns true.
TEST_F(LayerBuild, ALoadFromARoomWithoutLayersStartsTheManager) {
  ASSERT_FALSE(CLayerManager::m_bInitialised);
  TableRoom({});
  EXPECT_TRUE(CLayerManager::m_bInitialised);
  EXPECT_TRUE(CLayerManager::BuildRoomLayers(room(), image_.data(), static_cast<int64_t>(image_.size()), 0));
}

namespace {
// Damage made in a written image: where the layer list lies and which word to change to what.
struct Damage {
  const char* what;
  // Receives the image bytes and the offset of the layer list, and overwrites one word in place.
  std::function<void(std::vector<uint8_t>&, uint32_t list)> apply;
};

// Reads and writes a 32-bit word at any byte offset through memcpy, so the offset need not be
// aligned; the host byte order is used.
uint32_t U32At(const std::vector<uint8_t>& b, uint32_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void PutU32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
}  // namespace

TEST_F(LayerBuild, ListsRecordsNamesAndCellsOutsideTheImageAreALoadError) {
  // Errors are suppressed for the damaged loads, and the previous setting is restored at the end.
  const bool savedSuppress = g_fSuppressErrors;
  g_fSuppressErrors = true;
  LayerDesc map = Layer("Map", 1, datafile::kLayerTilemap, 0);
  map.width = 2;
  map.height = 1;
  map.cells = {1, 2};
  LayerDesc ids = Layer("Ids", 2, datafile::kLayerInstances, 0);
  ids.instances = {100001};
  // The list is a count word followed by one offset word per layer; this returns the offset of
  // layer i (0 map, 1 assets, 2 ids).
  auto layer = [](const std::vector<uint8_t>& b, uint32_t list, int i) { return U32At(b, list + 4 + 4 * i); };
  // Relative to a layer record, the words changed are +40 (map width), +44 (cell offset), +36
  // (instance count on the ids layer), and +36 and +40 (tile and sprite list offsets on the assets
  // layer); each damage makes a count or offset run past the image or point at 0.
  const Damage damages[] = {
      {"list count", [](auto& b, uint32_t list) { PutU32(b, list, 1000000); }},
      {"layer offset past the end",
       [&](auto& b, uint32_t list) { PutU32(b, list + 4, uint32_t(b.size()) - 8); }},
      {"layer offset 0", [&](auto& b, uint32_t list) { PutU32(b, list + 4, 0); }},
      {"name past the end",
       [&](auto& b, uint32_t list) { PutU32(b, layer(b, list, 0), uint32_t(b.size()) + 4); }},
      {"unterminated name",
       [&](auto& b, uint32_t list) {
         // Makes the extra last byte a non-zero character and points the name at it, so no
         // terminator follows before the end.
         b.back() = 'x';
         PutU32(b, layer(b, list, 0), uint32_t(b.size()) - 1);
       }},
      {"negative width", [&](auto& b, uint32_t list) { PutU32(b, layer(b, list, 0) + 40, uint32_t(-1)); }},
      {"cells past the end", [&](auto& b, uint32_t list) { PutU32(b, layer(b, list, 0) + 44, 0x40000000u); }},
      {"instance count", [&](auto& b, uint32_t list) { PutU32(b, layer(b, list, 2) + 36, 0x3FFFFFFFu); }},
      {"tile list past the end",
       [&](auto& b, uint32_t list) { PutU32(b, layer(b, list, 1) + 36, uint32_t(b.size())); }},
      {"sprite record 0",
       [&](auto& b, uint32_t list) {
         const uint32_t sprites = U32At(b, layer(b, list, 1) + 40);
         PutU32(b, sprites + 4, 0);
       }},
  };
  for (const Damage& d : damages) {
    // The image is rewritten each round so that only one damage applies at a time; the value
    // returned is the list offset.
    const auto at = static_cast<uint32_t>(Image({map, Assets(), ids}));
    image_.push_back(0);  // a last byte the damage may use
    // Set after the push_back, which may have moved the buffer.
    g_pWADBaseAddress = image_.data();
    g_nWADSize = static_cast<int64_t>(image_.size());
    d.apply(image_, at);
    g_bLoadFailed = false;
    CRoom* table = NewRoom();
    // Every damage must fail the build, set the load-failed flag, and leave the room with no
    // layers at all.
    EXPECT_FALSE(CLayerManager::BuildRoomLayers(table, image_.data(), g_nWADSize, at)) << d.what;
    EXPECT_TRUE(g_bLoadFailed) << d.what;
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(table), 0) << d.what;
  }
  g_bLoadFailed = false;
  g_fSuppressErrors = savedSuppress;
}
