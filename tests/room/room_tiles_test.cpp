// Legacy tiles of a room: ids, the array's growth and release, the look-up cache, sorting by depth, the point
// test of mirrored tiles and the changes by depth.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory_manager.h"
#include "room/room.h"
#include "room/room_load.h"
#include "support/memory_refusal.h"

namespace {

class RoomTiles_ : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    room_maxtileid = 10000000;
  }
  int Add(float depth, float x = 0, float y = 0, float xscale = 1, int w = 16, int h = 16) {
    RTile t;
    t.depth = depth;
    t.x = x;
    t.y = y;
    t.xscale = xscale;
    t.w = w;
    t.h = h;
    t.id = -7;  // replaced by a new id
    return room.AddTile(&t);
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (int i = 0; i < room.m_Tiles.count; ++i) ids.push_back(room.m_Tiles.items[i].id);
    return ids;
  }
  CRoom room;
};

TEST_F(RoomTiles_, IdsGrowthAndRelease) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Add(0), i);
  EXPECT_EQ(room.m_Tiles.capacity, 10);
  Add(0);
  EXPECT_EQ(room.m_Tiles.capacity, 20);
  EXPECT_EQ(room.m_Tiles.items[10].id, 10000011);
  EXPECT_EQ(room.m_LastTile, 10);
  EXPECT_EQ(room.FindTile(10000003), 2);
  EXPECT_EQ(room.m_LastTile, 2);
  room.DeleteTilesDepth(0);
  EXPECT_EQ(room.m_Tiles.count, 0);
  EXPECT_EQ(room.m_Tiles.items, nullptr);
  EXPECT_EQ(room.m_Tiles.capacity, 0);

  const int only = Add(5);
  const int id = room.m_Tiles.items[only].id;
  room.DeleteTile(only);
  EXPECT_EQ(room.m_Tiles.items, nullptr);
  EXPECT_EQ(room.FindTile(id), -1);
}

// Tiles are added while the memory manager grants no new block: the growth it refuses is reported, adds no
// tile (-1) and keeps the tiles and the capacity; once memory is there the next tile is added after them.
TEST_F(RoomTiles_, ARefusedGrowthKeepsTheTilesAndTheNextAddWorks) {
  for (int i = 0; i < 10; ++i) Add(0);
  std::vector<int> kept;
  {
    MemoryRefusal refused(1);
    int added = 0;
    for (int i = 0; i < 1000 && added >= 0; ++i) {
      kept = Ids();
      added = Add(static_cast<float>(i));
    }
    EXPECT_EQ(added, -1);
    EXPECT_FALSE(MemoryRefusal::Reports().empty());
    EXPECT_EQ(Ids(), kept);
    EXPECT_EQ(room.m_Tiles.capacity, static_cast<int>(kept.size()));
  }
  EXPECT_EQ(Add(1), static_cast<int>(kept.size()));
  std::vector<int> ids = Ids();
  ids.pop_back();
  EXPECT_EQ(ids, kept);
}

TEST_F(RoomTiles_, DeletingKeepsOrderAndIgnoresBadIndices) {
  Add(1);
  Add(2);
  Add(3);
  const std::vector<int> before = Ids();
  room.DeleteTile(-1);
  room.DeleteTile(3);
  room.HideTilesDepth(1000);
  EXPECT_EQ(Ids(), before);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(room.m_Tiles.items[i].visible);
  room.DeleteTile(1);
  EXPECT_EQ(Ids(), (std::vector<int>{before[0], before[2]}));
  // The cache holds an index, checked against the id before use.
  EXPECT_EQ(room.FindTile(before[2]), 1);
}

TEST_F(RoomTiles_, SortIsByDescendingDepthAndStable) {
  Add(10);
  Add(20);
  Add(10);
  const std::vector<int> ids = Ids();
  room.SortTiles();
  EXPECT_EQ(Ids(), (std::vector<int>{ids[1], ids[0], ids[2]}));
  room.SortTiles();
  EXPECT_EQ(Ids(), (std::vector<int>{ids[1], ids[0], ids[2]}));
}

TEST_F(RoomTiles_, PointTestsAndChangesByDepth) {
  const int mirrored = Add(4, 0, 0, -1);  // covers x from -16 to 0
  EXPECT_EQ(room.FindTileAtDepth(4, -8, 8), mirrored);
  EXPECT_EQ(room.FindTileAtDepth(4, 0, 8), -1);
  EXPECT_EQ(room.FindTileAtDepth(5, -8, 8), -1);
  // Two tiles on one spot: the lower index wins the tie; a nearer centre wins otherwise.
  const int first = Add(9, 100, 100);
  Add(9, 100, 100);
  EXPECT_EQ(room.FindTileAtDepth(9, 101, 101), first);
  const int nearer = Add(9, 95, 95, 1, 8, 8);
  EXPECT_EQ(room.FindTileAtDepth(9, 101, 101), nearer);

  room.HideTilesDepth(9);
  EXPECT_FALSE(room.m_Tiles.items[first].visible);
  EXPECT_TRUE(room.m_Tiles.items[mirrored].visible);
  room.ShowTilesDepth(9);
  EXPECT_TRUE(room.m_Tiles.items[first].visible);
  room.ShiftTilesDepth(4, 2.5f, -1);
  EXPECT_EQ(room.m_Tiles.items[mirrored].x, 2.5f);
  EXPECT_EQ(room.m_Tiles.items[mirrored].y, -1.0f);
  room.ChangeTilesDepth(4, 9);
  EXPECT_EQ(room.m_Tiles.items[mirrored].depth, 9.0f);
  room.DeleteTilesAtDepth(9, 101, 101);  // the three tiles at 100 or 95
  ASSERT_EQ(room.m_Tiles.count, 1);
  EXPECT_EQ(room.m_Tiles.items[0].x, 2.5f);
}

}  // namespace
