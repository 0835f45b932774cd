// The room order read from the header of every format version, and the order's walks.
#include <gtest/gtest.h>

#include "room/room_load.h"
#include "room/room_table.h"
#include "runner/load/header.h"
#include "runner/load_fixture.h"

using namespace datafile;

namespace {

class RoomOrderTest : public LoaderTest {
 protected:
  // Loads a header of `version` carrying the order.
  bool LoadOrder(int version, const std::vector<uint32_t>& order) {
    ResetLoaderWorld();
    HeaderDesc h = Header(version);
    h.generation = 1;
    h.roomOrder = order;
    return Load(HeaderOnly(h));
  }
};

TEST_F(RoomOrderTest, EveryVersionKeepsTheOrderWhereItsHeaderPutsIt) {
  struct Case {
    int version;
    int64_t countAt;
  };
  for (const Case c : {Case{7, 44}, Case{8, 100}, Case{10, 104}, Case{11, 112}, Case{12, 120}, Case{13, 124},
                       Case{14, 128}}) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(HeaderRoomOrderOffset(c.version), c.countAt);
    ASSERT_TRUE(LoadOrder(c.version, {2, 0, 1}));
    ASSERT_EQ(g_RoomOrder.count, 3);
    EXPECT_EQ(ImageRead<uint32_t>(g_pGameFileBuffer, 16 + c.countAt), 3u);  // the header body starts at 16
    EXPECT_EQ(Room_First(), 2);
    EXPECT_EQ(Room_Last(), 1);
    EXPECT_EQ(Room_Next(2), 0);
    EXPECT_EQ(Room_Next(0), 1);
    EXPECT_EQ(Room_Previous(1), 0);
    EXPECT_EQ(Room_Previous(0), 2);
    // Past either end, or a room not in the order: none.
    EXPECT_EQ(Room_Next(1), -1);
    EXPECT_EQ(Room_Previous(2), -1);
    EXPECT_EQ(Room_Next(7), -1);
    EXPECT_EQ(Room_Previous(7), -1);
  }
}

TEST_F(RoomOrderTest, ShortOrders) {
  ASSERT_TRUE(LoadOrder(15, {4}));
  EXPECT_EQ(Room_First(), 4);
  EXPECT_EQ(Room_Last(), 4);
  EXPECT_EQ(Room_Next(4), -1);
  EXPECT_EQ(Room_Previous(4), -1);
  ASSERT_TRUE(LoadOrder(15, {}));
  EXPECT_EQ(g_RoomOrder.count, 0);
  EXPECT_EQ(g_RoomOrder.items, nullptr);
  EXPECT_EQ(Room_First(), -1);
  EXPECT_EQ(Room_Last(), -1);
}

TEST_F(RoomOrderTest, ANegativeRoomIsALoadError) {
  EXPECT_FALSE(LoadOrder(15, {0, 0xFFFFFFFFu}));
  EXPECT_TRUE(g_bLoadFailed);
}

}  // namespace
