// The layer manager's pools and set-up.
#include <gtest/gtest.h>

#include "room/layer_manager.h"
#include "support/shared_state.h"

namespace {
class LayerPools : public ::testing::Test {
 protected:
  // SetUp resets the shared state and the destructor calls Finalize, so every test begins before
  // the first pool take has initialised anything.
  void SetUp() override { ResetSharedState(); }
  ~LayerPools() override { CLayerManager::Finalize(); }
};
}  // namespace

TEST_F(LayerPools, FirstTakeInitialisesEveryPoolWithItsCount) {
  ASSERT_FALSE(CLayerManager::m_bInitialised);
  EXPECT_EQ(CLayerManager::m_LayerPool.m_GrowCount, 0);
  // The mask is zeroed first, so the check below shows that the first take sets it.
  CLayerManager::m_TiledataMask = 0;
  // The first take from any pool runs initialisation for all the pools.
  CLayer* layer = CLayerManager::GetNewLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(CLayerManager::m_bInitialised);
  EXPECT_EQ(CLayerManager::m_TiledataMask, 0x7FFFFFFFu);
  struct Row {
    int32_t free;
    int32_t grow;
  };
  const Row rows[] = {
      {CLayerManager::m_LayerPool.m_Free.m_Count + 1, CLayerManager::m_LayerPool.m_GrowCount},
      {CLayerManager::m_BackgroundElementPool.m_Free.m_Count,
       CLayerManager::m_BackgroundElementPool.m_GrowCount},
      {CLayerManager::m_InstanceElementPool.m_Free.m_Count, CLayerManager::m_InstanceElementPool.m_GrowCount},
      {CLayerManager::m_OldTilemapElementPool.m_Free.m_Count,
       CLayerManager::m_OldTilemapElementPool.m_GrowCount},
      {CLayerManager::m_SpriteElementPool.m_Free.m_Count, CLayerManager::m_SpriteElementPool.m_GrowCount},
      {CLayerManager::m_TilemapElementPool.m_Free.m_Count, CLayerManager::m_TilemapElementPool.m_GrowCount},
      {CLayerManager::m_ParticleElementPool.m_Free.m_Count, CLayerManager::m_ParticleElementPool.m_GrowCount},
      {CLayerManager::m_TileElementPool.m_Free.m_Count, CLayerManager::m_TileElementPool.m_GrowCount},
      {CLayerManager::m_TilePool.m_Free.m_Count, CLayerManager::m_TilePool.m_GrowCount},
  };
  // Expected sizes follow the row order; right after initialisation each pool's free count equals
  // its grow count.
  const int32_t expected[] = {32, 32, 256, 32, 64, 32, 32, 1024, 32};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(rows[i].free, expected[i]) << i;
    EXPECT_EQ(rows[i].grow, expected[i]) << i;
  }
  CLayerManager::ReturnLayerToPool(layer);
  // Init's body runs once; later calls only reset the mask.
  CLayerManager::m_TiledataMask = 1;
  CLayerManager::Init();
  // All 32 layers are free again, so Init did not refill or rebuild the pool.
  EXPECT_EQ(CLayerManager::m_LayerPool.m_Free.m_Count, 32);
  EXPECT_EQ(CLayerManager::m_TiledataMask, 0x7FFFFFFFu);
}

TEST_F(LayerPools, AnEmptyPoolGrowsByItsDoublingCountAndTheLastReturnedIsTakenFirst) {
  std::vector<CLayer*> taken;
  for (int i = 0; i < 32; ++i) taken.push_back(CLayerManager::GetNewLayer());
  EXPECT_EQ(CLayerManager::m_LayerPool.m_Free.m_Count, 0);
  // An empty pool adds GrowCount (32) new layers and hands one out, leaving 31 free; GrowCount
  // then doubles to 64 for the next growth.
  taken.push_back(CLayerManager::GetNewLayer());  // the 33rd
  EXPECT_EQ(CLayerManager::m_LayerPool.m_Free.m_Count, 31);
  EXPECT_EQ(CLayerManager::m_LayerPool.m_GrowCount, 64);

  CLayer* a = taken[3];
  CLayer* b = taken[7];
  b->m_id = 9;
  b->m_depth = 40;
  b->m_visible = false;
  b->m_dynamic = true;
  CLayerManager::ReturnLayerToPool(a);
  CLayerManager::ReturnLayerToPool(b);
  // b was returned last, so it is taken first, and every field changed above comes back with its
  // default value.
  CLayer* next = CLayerManager::GetNewLayer();
  EXPECT_EQ(next, b);
  EXPECT_EQ(next->m_id, -1);
  EXPECT_EQ(next->m_depth, 0);
  EXPECT_TRUE(next->m_visible);
  EXPECT_FALSE(next->m_dynamic);
  EXPECT_EQ(next->m_beginScript, -1);
  // a, returned before b, comes out next.
  EXPECT_EQ(CLayerManager::GetNewLayer(), a);
  for (CLayer* layer : taken) CLayerManager::ReturnLayerToPool(layer);
}

TEST_F(LayerPools, ElementsComeWithTheirKindsDefaults) {
  CLayerSpriteElement* s = CLayerManager::GetNewSpriteElement();
  EXPECT_EQ(s->m_type, eLayerElementType_Sprite);
  EXPECT_EQ(s->m_id, -1);
  EXPECT_EQ(s->m_imageBlend, 0xFFFFFFFFu);
  EXPECT_EQ(s->m_imageSpeed, 1.0f);
  s->m_imageSpeed = 3.0f;
  s->m_id = 4;
  CLayerManager::ReturnElementToPool(s);
  // The pool returns the same sprite, with the fields changed above reset to their defaults.
  CLayerSpriteElement* again = CLayerManager::GetNewSpriteElement();
  EXPECT_EQ(again, s);
  EXPECT_EQ(again->m_imageSpeed, 1.0f);
  EXPECT_EQ(again->m_id, -1);
  CLayerManager::ReturnElementToPool(again);
  CLayerTilemapElement* t = CLayerManager::GetNewTilemapElement();
  EXPECT_EQ(t->m_type, eLayerElementType_Tilemap);
  // A new tile map takes the manager's mask, 0x7FFFFFFF after initialisation.
  EXPECT_EQ(t->m_tiledataMask, 0x7FFFFFFFu);
  CLayerManager::ReturnElementToPool(t);
}
