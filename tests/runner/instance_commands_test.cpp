// Instance and game commands: destroy once, change with and without the events, the point forms, the sprite
// change, and the end and restart requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "code/error.h"
#include "core/variable_global.h"
#include "gfx/display_state.h"
#include "runner/load/code_binding.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance_commands.h"
#include "runner/run/run_state.h"
#include "support/query_world.h"
#include "support/compiled_events.h"
#include "support/error_capture.h"
#include "support/temp_directory.h"

namespace {

// These are the event type numbers passed to SetEvent.
constexpr int kCreate = 0, kDestroy = 1, kCleanUp = 12, kPreCreate = 14;

// The fixture gives each object's four events distinct codes, so the order of
// CompiledEvents::Codes() shows which events ran and in what order. TearDown resets the marked
// count, the dirty flags and New_Room, which the commands set.
class InstanceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryManager::Init();
    g_ActiveListDirty = g_DeactiveListDirty = false;
    world = std::make_unique<QueryWorld>(false);
    // Object 0 and 1 record their Destroy, Clean Up, Pre-Create and Create events as codes 1, 12, 14, 0
    // (object 0) and 2, 13, 15, 3 (object 1).
    const int codes[2][4] = {{1, 12, 14, 0}, {2, 13, 15, 3}};
    for (int o = 0; o < 2; ++o) {
      CObjectTW* object = world->Object(o);
      const int types[4] = {kDestroy, kCleanUp, kPreCreate, kCreate};
      for (int k = 0; k < 4; ++k) object->SetEvent(types[k], 0, CompiledEvents::Event(codes[o][k], o));
    }
  }
  void TearDown() override {
    world.reset();
    CInstance::ms_markedCount = 0;
    g_ActiveListDirty = g_DeactiveListDirty = false;
    New_Room = -1;
  }
  CompiledEvents compiled;
  std::unique_ptr<QueryWorld> world;
};

TEST_F(InstanceCommands, CreateRunsPreCreateThenCreateThenFlags) {
  std::vector<bool> createdDuringCreate;
  // The hook records whether the created flag is already set while Create runs. It must not be,
  // since the flag is set only after Create returns.
  CompiledEvents::Hooks()[0] = [&](CInstance* self, CInstance*) {
    createdDuringCreate.push_back((self->m_InstFlags & INSTANCE_FLAG_CREATED) != 0);
  };
  CInstance* inst = Command_Create(0, 40, 50);
  ASSERT_NE(inst, nullptr);
  world->made.push_back(inst);
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{14, 0}));
  EXPECT_EQ(createdDuringCreate, std::vector<bool>{false});
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_CREATED, 0u);
  EXPECT_EQ(world->room.m_Active.m_pLast, inst);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(inst->i_id), inst);
  EXPECT_EQ(inst->i_x, 40.0f);

  CInstance* deep = Command_Create_Depth(1, 0, 0, 300);
  ASSERT_NE(deep, nullptr);
  world->made.push_back(deep);
  EXPECT_EQ(deep->i_depth, 300.0f);
  // By depth, 300 is placed last in the active list, and the layer at depth -40 below is placed
  // first.
  EXPECT_EQ(world->room.m_Active.m_pLast, deep);  // the greatest depth sorts last

  // The calls are cleared so the next checks show that failed creations run no events.
  CompiledEvents::Calls().clear();
  std::string out = CaptureErrorOutput([] { EXPECT_EQ(Command_Create(7, 0, 0), nullptr); });
  EXPECT_TRUE(IsLoggedReport(out, "Creating instance for non-existing object: 7")) << out;
  testing::internal::CaptureStdout();
  // An unknown numeric layer gives null with a message on stdout, and it is not fatal.
  EXPECT_EQ(Command_Create_Layer(0, 0, 0, 12345), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Specified layer does not exist"), std::string::npos);
  EXPECT_TRUE(CompiledEvents::Calls().empty());

  // This layer lives on the stack, so it is removed from the lookup before it goes out of scope.
  CLayer layer;
  layer.m_id = 12;
  layer.m_depth = -40;
  world->room.m_LayerLookup.Insert(12, &layer);
  CInstance* onLayer = Command_Create_Layer(1, 5, 5, 12);
  ASSERT_NE(onLayer, nullptr);
  world->made.push_back(onLayer);
  EXPECT_EQ(onLayer->m_nLayerID, 12);
  EXPECT_EQ(onLayer->i_depth, -40.0f);
  EXPECT_EQ(world->room.m_Active.m_pFirst, onLayer);
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{15, 3}));
  world->room.m_LayerLookup.Delete(12);

  // By name, ignoring case; an unknown name is a fatal error.
  CLayer* named = CLayerManager::AddLayer(&world->room, 25, "Rocks");
  // The layer is looked up by name regardless of case, so "rOCKS" finds "Rocks".
  CInstance* byName = Command_Create_Layer(0, 1, 1, "rOCKS");
  ASSERT_NE(byName, nullptr);
  world->made.push_back(byName);
  EXPECT_EQ(byName->m_nLayerID, named->m_id);
  EXPECT_EXIT(Command_Create_Layer(0, 1, 1, "x"), ::testing::ExitedWithCode(1),
              "instance_create_layer :: specified layer \"x\" does not exist");
}

TEST_F(InstanceCommands, DestroyRunsItsEventsOnce) {
  CInstance* inst = world->Make(0, 0, 0);
  Command_Destroy(inst);
  // The second destroy runs no events and does not count the instance again. Only the active list
  // is marked dirty.
  Command_Destroy(inst);
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{1, 12}));
  EXPECT_TRUE(inst->IsMarked());
  EXPECT_EQ(CInstance::ms_markedCount, 1);
  EXPECT_TRUE(g_ActiveListDirty);
  EXPECT_FALSE(g_DeactiveListDirty);
}

TEST_F(InstanceCommands, ChangeWithAndWithoutEvents) {
  CInstance* inst = world->Make(0, 0, 0);
  Command_Change(inst, 0, true);  // its own object: nothing
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  // Changing into another object runs the old object's Destroy and Clean Up, then the new one's
  // Pre-Create and Create. The destroy and marked flags are cleared afterwards, so the instance
  // stays alive.
  Command_Change(inst, 1, true);
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{1, 12, 15, 3}));  // old Destroy, Clean Up; new Pre-Create, Create
  EXPECT_EQ(inst->i_objectindex, 1);
  EXPECT_EQ(inst->m_InstFlags & (INSTANCE_FLAG_DESTROY_PERFORMED | INSTANCE_FLAG_MARKED), 0u);
  CompiledEvents::Calls().clear();
  // With events off, only the object index changes.
  Command_Change(inst, 0, false);
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  EXPECT_EQ(inst->i_objectindex, 0);
  // An unknown object is logged, and the instance keeps its object.
  std::string out = CaptureErrorOutput([&] { Command_Change(inst, 9, true); });
  EXPECT_TRUE(IsLoggedReport(out, "Asking to change into non-existing object: 9")) << out;
  EXPECT_EQ(inst->i_objectindex, 0);
}

TEST_F(InstanceCommands, PointFormsAndSprite) {
  CInstance* covering = world->Make(0, 0, 0);
  CInstance* alsoCovering = world->Make(0, 10, 0);
  CInstance* elsewhere = world->Make(0, 300, 0);
  // The instances at x 0 and 10 are expected to cover (5, 0), while the one at 300 is not.
  std::string out = CaptureErrorOutput([&] { Command_ChangeAt(5, 0, 9, false); });
  EXPECT_TRUE(IsLoggedReport(out, "Asking to change into non-existing object: 9")) << out;  // once
  Command_ChangeAt(5, 0, 1, false);
  EXPECT_EQ(covering->i_objectindex, 1);
  EXPECT_EQ(alsoCovering->i_objectindex, 1);
  EXPECT_EQ(elsewhere->i_objectindex, 0);
  Command_DestroyAt(300, 0);
  EXPECT_TRUE(elsewhere->IsMarked());
  EXPECT_FALSE(covering->IsMarked());

  // An unknown sprite index is logged, and the instance keeps sprite 0. After AddTestSprite, index
  // 1 exists and is accepted.
  out = CaptureErrorOutput([&] { Command_SetSprite(covering, 5); });
  EXPECT_TRUE(IsLoggedReport(out, "Setting instance to non-existing sprite: 5")) << out;
  EXPECT_EQ(covering->i_spriteindex, 0);
  AddTestSprite(8, 8, 4, 1);
  Command_SetSprite(covering, 1);
  EXPECT_EQ(covering->i_spriteindex, 1);
}

TEST_F(InstanceCommands, EndGameRunsItsScriptsOnceAndRestartRequests) {
  // The end-game scripts must run with the global instance as both self and other, so a local
  // instance stands in for g_pGlobal until the end of the test.
  CInstance global(0, 0, 0, -1, false);
  QJObjectBase* savedGlobal = g_pGlobal;
  g_pGlobal = &global;
  int32_t scripts[2] = {7, 8};
  g_pGameEndScripts = scripts;
  g_numGameEndScripts = 2;
  std::vector<bool> inEndGame;
  CompiledEvents::Hooks()[7] = [&](CInstance*, CInstance*) { inEndGame.push_back(g_InEndGame); };
  Command_EndGame();
  ASSERT_EQ(CompiledEvents::Codes(), (std::vector<int>{7, 8}));
  for (const CompiledEvents::Call& call : CompiledEvents::Calls()) {
    EXPECT_EQ(call.self, &global);
    EXPECT_EQ(call.other, &global);
  }
  // g_InEndGame is true while the first script runs and false afterwards. End sets New_Room to
  // -100, and restart sets it to -200.
  EXPECT_EQ(inEndGame, std::vector<bool>{true});
  EXPECT_FALSE(g_InEndGame);
  EXPECT_EQ(New_Room, -100);
  CompiledEvents::Calls().clear();
  // A second end request runs no scripts.
  Command_EndGame();
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  Command_RestartGame();
  EXPECT_EQ(New_Room, -200);
  g_pGameEndScripts = nullptr;
  g_numGameEndScripts = 0;
  g_pGlobal = savedGlobal;
}

TEST_F(InstanceCommands, ScreenShotNeedsANameAndAWindow) {
  // A null name and an empty name each log the empty-name report and return false.
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    std::string out = CaptureErrorOutput([&] { EXPECT_FALSE(Command_ScreenShot(name)); });
    EXPECT_TRUE(IsLoggedReport(out, "Trying to save screen to empty image file name.")) << out;
  }
  // Before the window's GL state exists nothing can be read, so nothing is written.
  ASSERT_FALSE(g_GraphicsInitialised);
  TempDirectory dir;
  // Without graphics the call returns false, and no file is expected at the path.
  EXPECT_FALSE(Command_ScreenShot((dir / "shot.png").c_str()));
  EXPECT_EQ(ReadFileBytes(dir / "shot.png"), "");
}

}  // namespace
