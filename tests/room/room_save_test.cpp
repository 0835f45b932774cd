// The room block of a saved game: the background and view records, the view rectangle's truncation, the
// instance groups and their order, and a physics room refused before a byte is written.
#include <gtest/gtest.h>

#include <memory>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer.h"
#include "physics/physics_world.h"
#include "room/room.h"
#include "room/room_load.h"
#include "runner/instance/instance.h"
#include "support/instance_world.h"

namespace {

// SetUp gives each test a fresh memory manager. TearDown clears the error flags that the physics
// test raises.
class RoomSave : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager::Init(); }
  void TearDown() override {
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  // The block of `room` in a grow buffer of alignment 1, read back into a new room (not the current one).
  static std::unique_ptr<CRoom> RoundTrip(CRoom* room, bool* ok = nullptr) {
    // A growable buffer with alignment 1, so the block is read back from exactly the bytes that
    // Serialise wrote.
    Buffer_Standard b(0, eBuffer_Grow, 1);
    EXPECT_TRUE(room->Serialise(&b));
    b.Seek(eBuffer_Start, 0);
    auto copy = std::make_unique<CRoom>();
    const bool read = copy->DeSerialise(&b, false);
    if (ok != nullptr) *ok = read;
    // The reader must consume exactly what the writer produced, no more and no less.
    EXPECT_EQ(b.m_Position, b.m_UsedSize);
    return copy;
  }
  // Each instance is unlinked from its list before it is freed, taking both the active and the
  // deactivated lists until each is empty.
  static void DeleteInstances(CRoom* room) {
    for (CInstanceList* list : {&room->m_Active, &room->m_Deactive}) {
      while (CInstance* inst = list->m_pFirst) {
        list->Remove(inst);
        delete inst;
      }
    }
  }
  InstanceWorld world;
};

// Caption, code, fields, the fourth background record and the third view record are set to
// non-default values, so a record read into the wrong slot fails.
TEST_F(RoomSave, FieldsAndRecordsRoundTripWithTheViewRectangleTruncated) {
  CRoom room;
  room.m_pCaption = QJStrDup("Level 1");
  room.m_pCode = QJStrDup("score = 0");
  room.m_width = 800;
  room.m_speed = 60;
  room.m_persistent = true;
  room.m_color = 0x112233;
  room.m_enableViews = true;
  room.m_pBackgrounds[3]->index = 4;
  room.m_pBackgrounds[3]->alpha = 0.5f;
  room.m_pBackgrounds[3]->vtiled = true;
  CViewTW* view = room.m_pViews[2];
  view->xview = 10.7f;
  view->yview = -3.9f;
  view->wview = 320.5f;
  view->angle = 12.5f;
  view->camera_id = 6;

  bool ok = false;
  auto copy = RoundTrip(&room, &ok);
  ASSERT_TRUE(ok);
  EXPECT_STREQ(copy->m_pCaption, "Level 1");
  EXPECT_STREQ(copy->m_pCode, "score = 0");
  EXPECT_EQ(copy->m_width, 800);
  EXPECT_EQ(copy->m_speed, 60);
  EXPECT_TRUE(copy->m_persistent);
  EXPECT_EQ(copy->m_color, 0x112233u);
  EXPECT_TRUE(copy->m_enableViews);
  EXPECT_EQ(copy->m_pBackgrounds[3]->index, 4);
  EXPECT_EQ(copy->m_pBackgrounds[3]->alpha, 0.5f);
  EXPECT_TRUE(copy->m_pBackgrounds[3]->vtiled);
  const CViewTW* read = copy->m_pViews[2];
  // The view rectangle comes back truncated toward zero: 10.7 gives 10, -3.9 gives -3 and 320.5
  // gives 320. The angle keeps its fraction, 12.5.
  EXPECT_EQ(read->xview, 10.0f);
  EXPECT_EQ(read->yview, -3.0f);
  EXPECT_EQ(read->wview, 320.0f);
  EXPECT_EQ(read->angle, 12.5f);
  EXPECT_EQ(read->camera_id, 6);
}

TEST_F(RoomSave, TilesKeepTheirIdsAndAnEmptyGroupLeavesNoTileArray) {
  // Starting from 10000000, the two adds get ids 10000001 and 10000002. Deleting index 0 leaves
  // only 10000002, and reading it back leaves room_maxtileid at 10000002.
  room_maxtileid = 10000000;
  CRoom room;
  RTile tile;
  tile.depth = 5.0f;
  tile.alpha = 0.25f;
  tile.visible = false;
  room.AddTile(&tile);
  room.AddTile(&tile);
  room.DeleteTile(0);  // ids 10000002 stays, alone
  auto copy = RoundTrip(&room);
  EXPECT_EQ(room_maxtileid, 10000002);
  ASSERT_EQ(copy->m_Tiles.count, 1);
  EXPECT_EQ(copy->m_Tiles.items[0].id, 10000002);
  EXPECT_EQ(copy->m_Tiles.items[0].alpha, 0.25f);
  EXPECT_FALSE(copy->m_Tiles.items[0].visible);
  // FindTile finds the restored id at index 0 of the read copy.
  EXPECT_EQ(copy->FindTile(10000002), 0);

  // A room without tiles, read into a room that had some: the array is freed.
  CRoom empty;
  Buffer_Standard b(0, eBuffer_Grow, 1);
  ASSERT_TRUE(empty.Serialise(&b));
  b.Seek(eBuffer_Start, 0);
  // The copy still holds one tile here; reading a block with no tiles must free its array, not
  // keep it.
  ASSERT_TRUE(copy->DeSerialise(&b, false));
  EXPECT_EQ(copy->m_Tiles.count, 0);
  EXPECT_EQ(copy->m_Tiles.items, nullptr);
  // Reset because room_maxtileid is global and later tests count from it.
  room_maxtileid = 0;
}

TEST_F(RoomSave, InstancesReturnByDepthAndDeactivatedOnesInListOrder) {
  CObjectTW* object = world.Object(0, "obj");
  CRoom room;
  for (float depth : {5.0f, -2.0f, 5.0f}) {
    // Ids come from the list's count, giving 100001, 100002 and 100003 for depths 5, -2 and 5.
    auto* inst = new CInstance(0.0f, 0.0f, 100001 + room.m_Active.m_Count, object->m_ID, false);
    inst->i_depth = depth;
    room.m_Active.Append(inst);  // saved in list order, whatever it is
  }
  for (int id : {100010, 100011}) {
    auto* inst = new CInstance(0.0f, 0.0f, id, object->m_ID, false);
    inst->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
    room.m_Deactive.Append(inst);
  }
  auto copy = RoundTrip(&room);
  std::vector<int> active;
  for (CInstance* i = copy->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) active.push_back(i->i_id);
  // The active instances come back in ascending depth, with the two at depth 5 kept in their saved
  // order: 100002 (depth -2), then 100001 and 100003.
  EXPECT_EQ(active, (std::vector<int>{100002, 100001, 100003}));
  std::vector<int> deactivated;
  for (CInstance* i = copy->m_Deactive.m_pFirst; i != nullptr; i = i->m_pNext) deactivated.push_back(i->i_id);
  EXPECT_EQ(deactivated, (std::vector<int>{100010, 100011}));
  // Not the current room: nothing was entered in the id map.
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100001), nullptr);
  DeleteInstances(&room);
  DeleteInstances(copy.get());
}

TEST_F(RoomSave, APhysicsRoomIsRefusedBeforeAByteIsWritten) {
  CRoom room;
  CPhysicsWorld physics(0.1f, 30);
  room.m_pPhysicsWorld = &physics;
  Buffer_Standard b(0, eBuffer_Grow, 1);
  // With errors not suppressed the call ends the process with code 1 and that message. Suppressed,
  // it returns false, leaves the buffer at position 0 and sets Code_Error_Occured.
  EXPECT_EXIT(room.Serialise(&b), testing::ExitedWithCode(1), "ERROR: game_save unavailable for rooms using physics");
  g_fSuppressErrors = true;
  EXPECT_FALSE(room.Serialise(&b));
  EXPECT_EQ(b.m_Position, 0);
  EXPECT_TRUE(Code_Error_Occured);
  // The physics world lives on the stack, so the room is detached from it before either is
  // destroyed.
  room.m_pPhysicsWorld = nullptr;
}

TEST_F(RoomSave, ABlockCutShortIsRefused) {
  CObjectTW* object = world.Object(0, "obj");
  CRoom room;
  room.m_pCaption = QJStrDup("c");
  room.m_Active.Append(new CInstance(1.0f, 2.0f, 100001, object->m_ID, false));
  Buffer_Standard whole(0, eBuffer_Grow, 1);
  ASSERT_TRUE(room.Serialise(&whole));
  // Every prefix of the block, from empty to one byte short, must be refused. Instances read
  // before the cut are freed each round.
  for (int cut = 0; cut < whole.m_UsedSize; ++cut) {
    Buffer_Standard part(cut, eBuffer_Fixed, 1);
    whole.Copy(0, cut, &part, 0);
    CRoom copy;
    EXPECT_FALSE(copy.DeSerialise(&part, false)) << cut;
    DeleteInstances(&copy);
  }
  DeleteInstances(&room);
}

}  // namespace
