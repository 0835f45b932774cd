// The removal of destroyed instances at the end of a pass: every way of destroying counts the instance, so a
// removal with nothing counted can return at once, and a counted one removes exactly the destroyed instances.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gameplay/instance_destroy.h"
#include "room/room.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/run/run_state.h"
#include "runner/step/instance_change.h"
#include "runner/step/update_active_lists.h"
#include "support/instance_world.h"

namespace {

class MarkedRemoval : public ::testing::Test {
 protected:
  void SetUp() override {
    CInstance::ms_markedCount = 0;
    New_Room = ROOM_CHANGE_NONE;
    object = world.Object(0, "obj");
    for (int id : {100001, 100002, 100003}) made.push_back(world.Make(id, object));
  }
  void TearDown() override {
    CInstance::ms_markedCount = 0;
    g_ActiveListDirty = g_DeactiveListDirty = false;
  }
  static std::vector<int> Ids(const CInstanceList& list) {
    std::vector<int> ids;
    for (const CInstance* i = list.m_pFirst; i != nullptr; i = i->m_pNext) ids.push_back(i->i_id);
    return ids;
  }

  InstanceWorld world;
  CObjectTW* object = nullptr;
  std::vector<CInstance*> made;
};

TEST_F(MarkedRemoval, EveryWayOfDestroyingCountsAndTheRemovalTakesExactlyTheDestroyed) {
  struct Way {
    const char* name;
    std::function<void(CInstance*)> destroy;
  };
  const std::vector<Way> ways = {
      {"Command_Destroy", [](CInstance* inst) { Command_Destroy(inst); }},
      {"instance_destroy with the event", [](CInstance* inst) { DoInstanceDestroy(inst, inst, inst->i_id, true); }},
      {"instance_destroy without it", [](CInstance* inst) { DoInstanceDestroy(inst, inst, inst->i_id, false); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    world.Clear();
    Run_Room = &world.m_room;
    made.clear();
    for (int id : {100001, 100002, 100003}) made.push_back(world.Make(id, world.Object(0, "obj")));
    way.destroy(made[1]);
    way.destroy(made[1]);  // a second destroy of the same instance counts nothing
    EXPECT_EQ(CInstance::ms_markedCount, 1);
    world.m_room.RemoveMarked();
    EXPECT_EQ(CInstance::ms_markedCount, 0);
    EXPECT_EQ(Ids(world.m_room.m_Active), (std::vector<int>{100001, 100003}));
    EXPECT_EQ(CInstance::ms_ID2Instance.Find(100002), nullptr);
  }
}

TEST_F(MarkedRemoval, AnInstanceDestroyedWhileDeactivatedGoesOnceItIsActiveAgain) {
  CInstance* sleeper = made[1];
  world.m_room.m_Active.Remove(sleeper);
  world.m_room.m_Deactive.Append(sleeper);
  object->RemoveInstance(sleeper);
  sleeper->SetDeactivated(true);
  Command_Destroy(sleeper);
  world.m_room.RemoveMarked();  // the deactivated list is not the removal's
  EXPECT_EQ(Ids(world.m_room.m_Deactive), (std::vector<int>{100002}));
  EXPECT_EQ(CInstance::ms_markedCount, 0);
  // Activated: it moves to the active list counted, so the next removal takes it.
  sleeper->SetDeactivated(false);
  InstanceQueue_Add(g_InstanceActivateDeactive, sleeper);
  UpdateActiveLists();
  EXPECT_EQ(CInstance::ms_markedCount, 1);
  world.m_room.RemoveMarked();
  EXPECT_EQ(Ids(world.m_room.m_Active), (std::vector<int>{100001, 100003}));
  EXPECT_TRUE(world.m_room.m_Deactive.m_pFirst == nullptr);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(100002), nullptr);
}

}  // namespace
