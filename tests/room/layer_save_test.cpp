// Layer records of a saved room block: the element groups and their counts, new element ids in group order,
// what a sprite element keeps, the layer script instance, the layer-id watermark, and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/buffer_values.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "layer_world.h"

namespace {

using LayerSave = LayerWorld;

// A layer holding one background, one 3 x 2 tile map, two sprites and one tile.
CLayer* FilledLayer(CRoom* room) {
  CLayer* layer = CLayerManager::AddLayer(room, 100, "Assets");
  CLayerBackgroundElement* back = CLayerManager::GetNewBackgroundElement();
  back->m_pBackground = static_cast<CBackTW2*>(MemoryManager::Alloc(sizeof(CBackTW2), MX_TAG, true));
  back->m_pBackground->index = 3;
  back->m_pBackground->alpha = 0.5f;
  CLayerManager::AddNewElement(room, layer, back, false);
  CLayerTilemapElement* map = CLayerManager::GetNewTilemapElement();
  map->Resize(3, 2);
  for (int i = 0; i < 6; ++i) map->m_pTiles[i] = 10 + i;
  CLayerManager::AddNewElement(room, layer, map, false);
  for (float index : {2.5f, 1.0f}) {
    CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
    sprite->m_imageIndex = index;
    sprite->m_imageSpeed = 0.25f;
    sprite->m_speedType = 1;
    CLayerManager::AddNewElement(room, layer, sprite, false);
  }
  CLayerTileElement* tile = CLayerManager::GetNewTileElement();
  tile->m_w = 16;
  tile->m_xo = 32;
  CLayerManager::AddNewElement(room, layer, tile, false);
  return layer;
}

TEST_F(LayerSave, GroupsAreCountedAndReadBackWithNewIdsInGroupOrder) {
  CLayer* layer = FilledLayer(room());
  Buffer_Standard b(0, eBuffer_Grow, 1);
  layer->Serialize(&b);
  // The group counts after the 12 fixed fields (the name "Assets" takes 7 bytes).
  const int fixed = 4 + 7 + 4 * 10;
  RValue v{};
  b.Peek(fixed, eBuffer_S32, &v);
  EXPECT_EQ(v.v32, 1);  // backgrounds
  const int background = 13 * 4;
  b.Peek(fixed + 4 + background, eBuffer_S32, &v);
  EXPECT_EQ(v.v32, 1);  // tile maps
  // A tile map: index, name (empty), x, y, width, height, frame, 6 cells, mask.
  const int tilemap = 4 + 1 + 4 * 5 + 6 * 4 + 4;
  b.Peek(fixed + 8 + background + tilemap, eBuffer_S32, &v);
  EXPECT_EQ(v.v32, 2);  // sprites
  b.Peek(fixed + 12 + background + tilemap + 2 * 40, eBuffer_S32, &v);
  EXPECT_EQ(v.v32, 1);  // tiles
  EXPECT_EQ(b.m_UsedSize, fixed + 16 + background + tilemap + 2 * 40 + 13 * 4);

  CRoom* copy = NewRoom();
  const int firstId = CLayerManager::m_CurrentElementID;
  b.Seek(eBuffer_Start, 0);
  ASSERT_TRUE(CLayerManager::DeSerializeLayer(copy, &b));
  CLayer* read = CLayerManager::GetLayerFromID(copy, layer->m_id);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->m_pName, "Assets");
  EXPECT_EQ(read->m_depth, 100);
  std::vector<int> types, ids;
  for (CLayerElementBase* e = read->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) {
    types.push_back(e->m_type);
    ids.push_back(e->m_id);
  }
  EXPECT_EQ(types, (std::vector<int>{eLayerElementType_Background, eLayerElementType_Tilemap, eLayerElementType_Sprite,
                                     eLayerElementType_Sprite, eLayerElementType_Tile}));
  EXPECT_EQ(ids, (std::vector<int>{firstId, firstId + 1, firstId + 2, firstId + 3, firstId + 4}));
  auto* map = static_cast<CLayerTilemapElement*>(read->m_elements.m_pFirst->m_pNext);
  EXPECT_EQ(map->m_mapWidth, 3);
  EXPECT_EQ(map->m_pTiles[5], 15u);
  auto* sprite = static_cast<CLayerSpriteElement*>(map->m_pNext);
  EXPECT_EQ(sprite->m_imageIndex, 0.0f);  // 2.5 is not saved
  EXPECT_EQ(sprite->m_imageSpeed, 0.25f);
  EXPECT_EQ(sprite->m_speedType, 1);
  EXPECT_EQ(static_cast<CLayerBackgroundElement*>(read->m_elements.m_pFirst)->m_pBackground->alpha, 0.5f);
  EXPECT_EQ(static_cast<CLayerTileElement*>(read->m_elements.m_pLast)->m_xo, 32);
  // Saved again, the record is the same: nothing is reordered by a load (the sprite's index aside).
  static_cast<CLayerSpriteElement*>(layer->m_elements.m_pFirst->m_pNext->m_pNext)->m_imageIndex = 0.0f;
  Buffer_Standard again(0, eBuffer_Grow, 1);
  read->Serialize(&again);
  ASSERT_EQ(again.m_UsedSize, b.m_UsedSize);
  EXPECT_EQ(0, std::memcmp(again.m_pData, b.m_pData, static_cast<size_t>(b.m_UsedSize)));
  CLayerManager::CleanRoomLayers(copy);
}

TEST_F(LayerSave, ALoadedRoomRaisesTheWatermarkAndMakesTheScriptInstanceOnce) {
  CLayer* layer = CLayerManager::AddLayer(room(), 0, "Scripted");
  layer->m_beginScript = 4;
  Buffer_Standard b(0, eBuffer_Grow, 1);
  layer->Serialize(&b);
  BufferWriteS32(&b, 0);  // a second record follows below
  b.Seek(eBuffer_Start, 0);
  // The saved id is far above anything made so far.
  RValue id{};
  id.val = 900;
  b.Poke(0, eBuffer_S32, &id);
  CLayerManager::DeleteScriptInstance();
  CRoom* copy = NewRoom();
  ASSERT_TRUE(CLayerManager::DeSerializeLayer(copy, &b));
  EXPECT_EQ(CLayerManager::m_pScriptInstance, nullptr);  // reading changes nothing outside the room
  CLayerManager::FinishLoadedRoom(copy, false);
  CInstance* script = CLayerManager::m_pScriptInstance;
  ASSERT_NE(script, nullptr);
  CLayerManager::FinishLoadedRoom(copy, false);
  EXPECT_EQ(CLayerManager::m_pScriptInstance, script);
  EXPECT_GE(CLayerManager::m_LayerIDWatermark, 900);
  CLayer* later = CLayerManager::AddLayer(room(), 5, "Later");
  EXPECT_GT(later->m_id, 900);
  CLayerManager::CleanRoomLayers(copy);
}

TEST_F(LayerSave, DamagedRecordsAreRefused) {
  CLayer* layer = FilledLayer(room());
  Buffer_Standard whole(0, eBuffer_Grow, 1);
  layer->Serialize(&whole);
  for (int cut = 0; cut < whole.m_UsedSize; ++cut) {
    Buffer_Standard part(cut, eBuffer_Fixed, 1);
    whole.Copy(0, cut, &part, 0);
    CRoom* copy = NewRoom();
    EXPECT_FALSE(CLayerManager::DeSerializeLayer(copy, &part)) << cut;
    CLayerManager::CleanRoomLayers(copy);
  }
  // Tile-map sizes whose cells are not there.
  const int width = 4 + 7 + 4 * 10 + 4 + 13 * 4 + 4 + 4 + 1 + 8;
  for (int32_t bad : {0x7FFFFFFF, -1}) {
    Buffer_Standard b(whole.m_UsedSize, eBuffer_Fixed, 1);
    whole.Copy(0, whole.m_UsedSize, &b, 0);
    RValue v{};
    v.val = bad;
    b.Poke(width, eBuffer_S32, &v);
    CRoom* copy = NewRoom();
    EXPECT_FALSE(CLayerManager::DeSerializeLayer(copy, &b)) << bad;
    CLayerManager::CleanRoomLayers(copy);
  }
  // Both sizes at their largest: the cell count times the cell size passes the 64-bit range, and is refused
  // before anything is multiplied.
  Buffer_Standard b(whole.m_UsedSize, eBuffer_Fixed, 1);
  whole.Copy(0, whole.m_UsedSize, &b, 0);
  RValue v{};
  v.val = 0x7FFFFFFF;
  b.Poke(width, eBuffer_S32, &v);
  b.Poke(width + 4, eBuffer_S32, &v);
  CRoom* copy = NewRoom();
  EXPECT_FALSE(CLayerManager::DeSerializeLayer(copy, &b));
  CLayerManager::CleanRoomLayers(copy);
}

}  // namespace
