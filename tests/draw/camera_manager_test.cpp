// The camera manager: ids and capacity, lookups through the cache and the room camera list, destroying,
// cameras from view records and room-owned copies, room start and end, and the saved-game block.
#include "draw/camera_manager.h"

#include <gtest/gtest.h>

#include "data/buffer.h"
#include "data/buffer_values.h"
#include "draw/camera.h"
#include "room/room_cameras.h"
#include "support/instance_world.h"
#include "support/shared_state.h"

namespace {

// EndRoom runs before the reset, so room-owned copies and the room's script instance are gone
// before the next test.
class CameraManager : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedState(); }
  void TearDown() override {
    g_CM.EndRoom();
    ResetSharedState();
  }
};

// A new manager has capacity 1, which doubles as needed: 1, 2, then 4 for ids 0 to 2.
TEST(CameraIds, TheLowestEmptySlotIsReusedAndAFullTableDoubles) {
  CCameraManager m;
  EXPECT_EQ(m.GetCapacity(), 1);
  EXPECT_EQ(m.GetCamera(-1), nullptr) << "nothing before any scan";
  for (int expected : {0, 1, 2}) EXPECT_EQ(m.CreateCamera()->GetID(), expected);
  m.DestroyCamera(1);
  EXPECT_EQ(m.GetCamera(1), nullptr);
  // Destroying 1 freed the lowest slot, so the next create reuses it. Id 3 then fills capacity 4,
  // and id 4 doubles it to 8.
  EXPECT_EQ(m.CreateCamera()->GetID(), 1);
  EXPECT_EQ(m.CreateCamera()->GetID(), 3);
  EXPECT_EQ(m.GetCapacity(), 4);
  EXPECT_EQ(m.CreateCamera()->GetID(), 4);
  EXPECT_EQ(m.GetCapacity(), 8);
  // Ids below zero or past the capacity destroy nothing, so all five cameras are still found under
  // their ids.
  m.DestroyCamera(-1);
  m.DestroyCamera(99);
  for (int id = 0; id < 5; ++id) EXPECT_EQ(m.GetCamera(id)->GetID(), id);
}

// With five cameras the capacity is 8. Id 7 fits as it is; ids 8 and 10 double it to 16; id 40
// takes it to 56.
TEST(CameraIds, AddingUnderAnIdGrowsToTwiceOrPastTheIdAndReplacesTheHolder) {
  struct Case {
    int id;
    int capacity;
  } const cases[] = {{40, 56}, {10, 16}, {8, 16}, {7, 8}};
  for (const Case& c : cases) {
    CCameraManager m;
    for (int i = 0; i < 5; ++i) m.CreateCamera();
    ASSERT_EQ(m.GetCapacity(), 8);
    auto* camera = new CCamera();
    m.AddCameraToList(camera, c.id);
    EXPECT_EQ(m.GetCapacity(), c.capacity) << c.id;
    EXPECT_EQ(camera->GetID(), c.id);
    EXPECT_EQ(m.GetCamera(c.id), camera);
  }
  // A camera already under the id is destroyed (the sanitiser sees a leak otherwise), also the active one.
  CCameraManager m;
  m.CreateCamera();
  m.SetActiveCamera(0);
  auto* replacement = new CCamera();
  // Replacing camera 0 while it is active leaves no active camera.
  m.AddCameraToList(replacement, 0);
  EXPECT_EQ(m.GetCamera(0), replacement);
  EXPECT_EQ(m.GetActiveCamera(), nullptr);
  auto* placed = new CCamera();
  // Id -1 puts the camera in the lowest empty slot, here 1.
  m.AddCameraToList(placed, -1);
  EXPECT_EQ(placed->GetID(), 1);
}

// A free-slot start of 3 skips ids 0 to 2. The table grows from 1 to 4 to hold id 3, and id 4
// doubles it to 8.
TEST(CameraIds, TheSearchStartsAtTheFreeSlotStart) {
  CCameraManager m;
  m.SetFreeSlotStart(3);
  EXPECT_EQ(m.CreateCamera()->GetID(), 3);
  EXPECT_EQ(m.GetCapacity(), 4);
  EXPECT_EQ(m.CreateCamera()->GetID(), 4);
  EXPECT_EQ(m.GetCapacity(), 8);
}

// Room list entry 0 holds the default camera and entry i + 1 holds view i's camera, so views 0, 3
// and 5 map to entries 1, 4 and 6.
TEST_F(CameraManager, DestroyingTheActiveOrARoomCameraLeavesNoReferenceToIt) {
  InstanceWorld world;
  g_CM.CreateDefaultCamera();
  CCamera* a = g_CM.CreateCamera();
  CCamera* b = g_CM.CreateCamera();
  world.m_room.m_pViews[0]->camera_id = a->GetID();
  world.m_room.m_pViews[3]->camera_id = b->GetID();
  // Id 77 has no camera, so entry 6 stays null.
  world.m_room.m_pViews[5]->camera_id = 77;  // no camera
  g_CM.StartRoom();
  // StartRoom creates the instance that camera scripts run on.
  EXPECT_NE(g_CM.m_pScriptInstance, nullptr);
  EXPECT_EQ(g_CM.RoomCameraListEntry(0), g_CM.GetCamera(g_DefaultCameraID));
  EXPECT_EQ(g_CM.RoomCameraListEntry(1), a);
  EXPECT_EQ(g_CM.RoomCameraListEntry(4), b);
  EXPECT_EQ(g_CM.RoomCameraListEntry(6), nullptr);
  g_CM.SetActiveCamera(a->GetID());
  const int aId = a->GetID();
  // Destroying the active camera also clears the active pointer and its room list entry.
  g_CM.DestroyCamera(aId);
  EXPECT_EQ(g_CM.GetActiveCamera(), nullptr);
  EXPECT_EQ(g_CM.RoomCameraListEntry(1), nullptr);
  EXPECT_EQ(g_CM.GetCamera(aId), nullptr);
  // The freed id goes to the next camera, which the lookup then finds.
  CCamera* again = g_CM.CreateCamera();
  EXPECT_EQ(again->GetID(), aId);
  EXPECT_EQ(g_CM.GetCamera(aId), again);
  EXPECT_EQ(g_CM.GetCamera(b->GetID()), b);
  // EndRoom removes the script instance and clears the room list, but keeps cameras that are not
  // room-owned.
  g_CM.EndRoom();
  EXPECT_EQ(g_CM.m_pScriptInstance, nullptr);
  EXPECT_EQ(g_CM.RoomCameraListEntry(4), nullptr);
  EXPECT_EQ(g_CM.GetCamera(b->GetID()), b) << "cameras of the data file survive the room";
}

// A view record gives the rectangle, speeds, borders and target, but not the angle: 45 is given
// and 0 is read.
TEST_F(CameraManager, ACameraFromAViewRecordTakesItsRectangleAndFollowSettings) {
  // A null record gives no camera.
  EXPECT_EQ(g_CM.CreateCameraFromView(nullptr), nullptr);
  CViewTW view;
  view.xview = 10;
  view.yview = 20;
  view.wview = 300;
  view.hview = 200;
  view.angle = 45;
  view.hspeed = 3;
  view.vspeed = -1;
  view.hborder = 40;
  view.vborder = 50;
  view.index = 6;
  const CCamera* camera = g_CM.CreateCameraFromView(&view);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetViewX(), 10.0f);
  EXPECT_EQ(camera->GetViewHeight(), 200.0f);
  EXPECT_EQ(camera->GetViewAngle(), 0.0f);
  EXPECT_EQ(camera->GetViewSpeedX(), 3.0f);
  EXPECT_EQ(camera->GetViewSpeedY(), -1.0f);
  EXPECT_EQ(camera->GetViewBorderX(), 40.0f);
  EXPECT_EQ(camera->GetViewBorderY(), 50.0f);
  EXPECT_EQ(camera->GetTargetInstance(), 6);
  // The eye is the rectangle's centre: 10 + 300 / 2 = 160 and 20 + 200 / 2 = 120.
  EXPECT_NEAR(camera->GetCamPos().x, 160.0f, 1e-3);
  EXPECT_NEAR(camera->GetCamPos().y, 120.0f, 1e-3);
}

TEST_F(CameraManager, CopiesAreRoomOwnedAndGoWithTheRoomUnlessAPersistentRoomKeepsThem) {
  // Cloning an id with no camera gives null.
  EXPECT_EQ(g_CM.CloneCamera(5), nullptr);
  CCamera* source = g_CM.CreateCamera();
  source->SetViewX(5);
  source->SetViewWidth(320);
  source->SetViewHeight(240);
  source->SetViewSpeedX(2);
  source->SetViewBorderY(9);
  source->SetTargetInstance(100005);
  source->SetUpdateScript(4);
  qjMatrix perspective;
  // A perspective projection, so the copy's 2D flag must come out false.
  qjMatrix::PerspectiveLH(perspective, 1, 1, 1, 10);
  source->SetProjMat(perspective);
  CCamera* copy = g_CM.CloneCamera(source->GetID());
  CCamera* kept = g_CM.CloneCamera(source->GetID());
  ASSERT_NE(copy, nullptr);
  // Each copy takes a new id, with the source's settings and matrices.
  EXPECT_NE(copy->GetID(), source->GetID());
  EXPECT_EQ(copy->GetViewX(), 5.0f);
  EXPECT_EQ(copy->GetViewSpeedX(), 2.0f);
  EXPECT_EQ(copy->GetViewBorderY(), 9.0f);
  EXPECT_EQ(copy->GetTargetInstance(), 100005);
  EXPECT_EQ(copy->GetUpdateScript(), 4);
  EXPECT_FALSE(copy->Is2D()) << "the flag is recomputed from the copied projection";
  EXPECT_EQ(copy->GetInvProjMat().m[0], source->GetInvProjMat().m[0]);
  EXPECT_TRUE(copy->m_roomOwned);
  EXPECT_FALSE(source->m_roomOwned);
  const int copyId = copy->GetID(), keptId = kept->GetID();
  // A room-owned copy marked with a persistent room survives EndRoom; the unmarked copy is
  // destroyed.
  kept->m_persistentRoom = true;
  g_CM.EndRoom();
  EXPECT_EQ(g_CM.GetCamera(copyId), nullptr);
  EXPECT_EQ(g_CM.GetCamera(keptId), kept);
  EXPECT_EQ(g_CM.GetCamera(source->GetID()), source);
}

// The saved block of cameras in slots 0, 1 and 3 of a table of capacity 4.
TEST_F(CameraManager, TheSavedTableReturnsEachCameraUnderItsIdAndLeavesNoStaleRoomCamera) {
  // Cameras 0 to 3 take view x 0, 10, 20 and 30; destroying 2 leaves a gap.
  CCameraManager saved;
  for (int i = 0; i < 4; ++i) saved.CreateCamera()->SetViewX(static_cast<float>(10 * i));
  saved.DestroyCamera(2);
  // Dirtiness is set on camera 3 to check that it survives the round trip.
  saved.GetCamera(3)->SetViewDirty();
  IBuffer buffer;
  saved.Serialize(&buffer);
  buffer.m_Position = 0;
  // The block starts with the capacity 4, then the value 1, then the first record's id.
  EXPECT_EQ(BufferReadS32(&buffer), 4);
  EXPECT_EQ(BufferReadS32(&buffer), 1);
  EXPECT_EQ(BufferReadS32(&buffer), 0) << "the first record's id";

  InstanceWorld world;
  g_CM.CreateDefaultCamera();
  CCamera* old = g_CM.CreateCamera();
  world.m_room.m_pViews[0]->camera_id = old->GetID();
  g_CM.StartRoom();
  g_CM.SetActiveCamera(old->GetID());
  ASSERT_EQ(g_CM.RoomCameraListEntry(1), old);
  buffer.m_Position = 0;
  // Loading replaces the table: the active camera and every room list entry are cleared, since
  // they pointed into the old table.
  ASSERT_TRUE(g_CM.DeSerialize(&buffer));
  EXPECT_EQ(g_CM.GetActiveCamera(), nullptr);
  for (int i = 0; i < ROOM_CAMERA_LIST_SIZE; ++i) EXPECT_EQ(g_CM.RoomCameraListEntry(i), nullptr) << i;
  EXPECT_GE(g_CM.GetCapacity(), 4);
  EXPECT_EQ(g_CM.GetCamera(2), nullptr);
  for (int id : {0, 1, 3}) {
    ASSERT_NE(g_CM.GetCamera(id), nullptr) << id;
    EXPECT_EQ(g_CM.GetCamera(id)->GetViewX(), static_cast<float>(10 * id));
  }
  EXPECT_TRUE(g_CM.GetCamera(3)->IsViewDirty());
  // The gap at id 2 is still empty after loading, so the next create takes it.
  EXPECT_EQ(g_CM.CreateCamera()->GetID(), 2);
}

// A refused block changes nothing: the camera, its room list entry and the capacity all stay.
TEST_F(CameraManager, ARefusedBlockLeavesTheTableAndTheRoomListUntouched) {
  InstanceWorld world;
  CCamera* camera = g_CM.CreateCamera();
  world.m_room.m_pViews[0]->camera_id = camera->GetID();
  g_CM.StartRoom();
  const int capacity = g_CM.GetCapacity();
  // Capacity 2 with a record under id 5, then a cut-short block.
  CCameraManager other;
  other.CreateCamera();
  CCamera* renamed = other.CreateCamera();
  // Two cameras give capacity 2, so the record under id 5 lies outside the saved table.
  renamed->SetID(5);
  IBuffer outOfRange;
  other.Serialize(&outOfRange);
  // The id goes back to 1 so the camera matches its slot in other again.
  renamed->SetID(1);
  outOfRange.m_Position = 0;
  EXPECT_FALSE(g_CM.DeSerialize(&outOfRange));
  IBuffer cut;
  // The header claims capacity 3 and a first record with id 0, but the buffer ends there.
  BufferWriteS32(&cut, 3);
  BufferWriteS32(&cut, 1);
  BufferWriteS32(&cut, 0);
  cut.m_Position = 0;
  EXPECT_FALSE(g_CM.DeSerialize(&cut));
  EXPECT_EQ(g_CM.GetCamera(camera->GetID()), camera);
  EXPECT_EQ(g_CM.RoomCameraListEntry(1), camera);
  EXPECT_EQ(g_CM.GetCapacity(), capacity);
}

}  // namespace
