// Saving and loading the game state: the container's first value, the load queue and its warnings, the file
// variants, refused states leaving the game as it was, what a load rebuilds, and the golden state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "code/error.h"
#include "code/variable_access.h"
#include "core/variable_global.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/buffer_values.h"
#include "physics/physics_world.h"
#include "resource/game_options.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "runner/run/run_state.h"
#include "runner/save/save_game.h"
#include "runner/step/game_step.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/saved_game_world.h"
#include "support/shared_state.h"

namespace {

bool InObjectList(CInstance* inst) {
  for (CObjectInstanceNode* n = inst->m_pObject->m_Instances.m_pFirst; n != nullptr; n = n->m_pNext)
    if (n->m_pObj == inst) return true;
  return false;
}

// Where two states first differ, for messages (states are too long to print).
std::string Mismatch(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return "offset " + std::to_string(at) + " (lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ")";
}

std::string GoldenPath() { return std::string(MX_FIXTURES_DIR) + "/saved_game_852.bin"; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SaveGame : public ::testing::Test {
 protected:
  // Cameras and run state an earlier case left behind, and the collision-tree option a loaded data file set
  // (instances made under it carry the tree flag into the saved state).
  void SetUp() override {
    ResetSharedState();
    option_use_fast_collision = false;
  }
  void TearDown() override {
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  ConsoleRecording consoles;
};

TEST_F(SaveGame, TheStateStartsWithItsVersionAndGrowsAnEmptyGrowBuffer) {
  SavedGameWorld world;
  const int index = CreateBuffer(0, eBuffer_Grow, 1);
  EXPECT_EQ(Command_SaveGame(index), 2);
  IBuffer* b = GetIBuffer(index);
  EXPECT_GT(b->m_Size, 0);
  b->Seek(eBuffer_Start, 0);
  EXPECT_EQ(BufferReadS32(b), 852);
  FreeIBuffer(index);
  EXPECT_EQ(Command_SaveGame(index), 0);  // no such buffer
}

TEST_F(SaveGame, UnsetCaptionsAreSavedAsEmptyTexts) {
  SavedGameWorld world;
  ASSERT_EQ(Health_Caption, nullptr);
  Buffer_Standard b(0, eBuffer_Grow, 1);
  GlobalState_Serialise(&b);
  b.Seek(eBuffer_Start, 0);
  GlobalStateSaved read;
  ASSERT_TRUE(GlobalState_Read(&b, &read));
  ASSERT_NE(read.healthCaption, nullptr);
  EXPECT_STREQ(read.healthCaption, "");
  EXPECT_STREQ(read.livesCaption, "");
  EXPECT_STREQ(read.scoreCaption, "Score: ");
}

TEST_F(SaveGame, ALoadRebuildsTheSavedGame) {
  SavedGameWorld world;
  // Tree mode, with the running room's instances in the tree as a room start leaves them.
  option_use_fast_collision = true;
  RebuildTree(true);
  world.kept->m_Active.m_pFirst->SetPosition(40.0f, 40.0f);  // its box is stale when saved
  const std::string before = SavedGameWorld::Save();
  // Saving recomputed the kept room's box without entering it in the running room's tree.
  EXPECT_EQ(world.kept->m_Active.m_pFirst->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  // Change the run state, a global, an instance and the room list (a third live room the state lacks).
  Score = 1;
  CInstance* first = world.running->m_Active.m_pFirst;
  first->SetPosition(500.0f, 500.0f);
  Run_Room_List_SetLength(3);
  Run_Room_List.items[2] = new CRoom();
  world.kept->m_width = 5;

  ASSERT_TRUE(SavedGameWorld::Load(before));
  EXPECT_TRUE(SavedGameWorld::Save() == before);
  EXPECT_EQ(Score, 1200);
  EXPECT_EQ(Run_Room_List.length, 2);
  ASSERT_NE(Run_Room, nullptr);
  EXPECT_EQ(Run_Room, Run_Room_List.items[Current_Room]);
  // Every instance of the current room is in the id map and its object's list; the other room's are not.
  int active = 0;
  for (CInstance* inst = Run_Room->m_Active.m_pFirst; inst != nullptr; inst = inst->m_pNext, ++active) {
    EXPECT_EQ(CInstance::ms_ID2Instance.Find(inst->i_id), inst);
    EXPECT_TRUE(InObjectList(inst));
    EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  }
  EXPECT_EQ(active, 3);
  CInstance* parked = Run_Room_List.items[1]->m_Active.m_pFirst;
  ASSERT_NE(parked, nullptr);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(parked->i_id), nullptr);
  EXPECT_FALSE(InObjectList(parked));
  EXPECT_EQ(parked->m_InstFlags & INSTANCE_FLAG_IN_COLLISION_TREE, 0u);
  option_use_fast_collision = false;
}

TEST_F(SaveGame, ALoadIsCarriedOutAtTheStartOfTheNextStep) {
  SavedGameWorld world;
  const std::string saved = SavedGameWorld::Save();
  Score = 7;
  const int index = SavedGameWorld::BufferOf(saved);
  ASSERT_TRUE(Command_LoadGame(index));
  EXPECT_EQ(Score, 7);
  DoAStep();
  EXPECT_EQ(Score, 1200);
  EXPECT_EQ(g_loadGameStateBuffer, nullptr);
  // The game owns its buffer: it is still there.
  EXPECT_NE(GetIBuffer(index), nullptr);
  FreeIBuffer(index);
}

TEST_F(SaveGame, OnlyOneLoadWaitsAndTheWarningsNameTheProblem) {
  SavedGameWorld world;
  const std::string saved = SavedGameWorld::Save();
  const int first = SavedGameWorld::BufferOf(saved);
  const int second = SavedGameWorld::BufferOf(saved);
  ASSERT_TRUE(Command_LoadGame(first));
  EXPECT_FALSE(Command_LoadGame(second));
  ASSERT_NE(g_loadGameStateBuffer, nullptr);  // the runner's own copy of the first
  EXPECT_NE(g_loadGameStateBufferIndex, first);
  EXPECT_FALSE(Command_LoadGame(nullptr));
  SaveGame_ClearQueue();
  EXPECT_FALSE(Command_LoadGame(99));
  EXPECT_EQ(consoles.debug.messages,
            (std::vector<std::string>{"WARNING: Load game being ignored due to load game already queued\n",
                                      "WARNING: Game load failed, null filename passed\n",
                                      "WARNING: No buffer available for 99\n"}));
  FreeIBuffer(first);
  FreeIBuffer(second);
}

TEST_F(SaveGame, FileVariantsUseTheSaveAreaFirstAndFreeTheRunnersBuffer) {
  FileAreas areas;
  SavedGameWorld world;
  ASSERT_TRUE(Command_SaveGame("slot.sav"));
  const std::string saved = areas.ReadSave("slot.sav");
  EXPECT_TRUE(saved == SavedGameWorld::Save());
  const int buffers = CountBuffers();

  // A state in the bundle only, then one in the save area too: the save area's wins.
  Score = 99;
  const std::string bundled = SavedGameWorld::Save();
  areas.WriteBundle("other.sav", bundled);
  ASSERT_TRUE(Command_LoadGame("other.sav"));
  EXPECT_EQ(CountBuffers(), buffers + 1);
  // A second request while one waits: its buffer is freed at once.
  EXPECT_FALSE(Command_LoadGame("slot.sav"));
  EXPECT_EQ(CountBuffers(), buffers + 1);
  Score = 0;
  ASSERT_TRUE(Check_LoadGameState());
  EXPECT_EQ(Score, 99);
  EXPECT_EQ(CountBuffers(), buffers);
  EXPECT_EQ(g_loadGameStateBufferIndex, -1);

  areas.WriteSave("other.sav", saved);
  ASSERT_TRUE(Command_LoadGame("other.sav"));
  ASSERT_TRUE(Check_LoadGameState());
  EXPECT_EQ(Score, 1200);

  EXPECT_FALSE(Command_LoadGame("missing.sav"));
  ASSERT_FALSE(consoles.debug.messages.empty());
  EXPECT_EQ(consoles.debug.messages.back().rfind("WARNING: Game load failed, ", 0), 0u);
  EXPECT_NE(consoles.debug.messages.back().find("missing.sav not found\n"), std::string::npos);
}

TEST_F(SaveGame, AStateThatCannotBeWrittenWholeWritesNothing) {
  FileAreas areas;
  SavedGameWorld world;
  const int whole = static_cast<int>(SavedGameWorld::Save().size());
  // A fixed buffer one byte short: nothing counts as written and the position is put back.
  const int index = CreateBuffer(whole - 1, eBuffer_Fixed, 1);
  IBuffer* b = GetIBuffer(index);
  const int used = b->m_UsedSize;
  EXPECT_EQ(Command_SaveGame(index), 0);
  EXPECT_EQ(b->m_Position, 0);
  EXPECT_EQ(b->m_UsedSize, used);
  FreeIBuffer(index);

  // A physics room: the fatal error before any byte; with errors suppressed, 0 and no file.
  CPhysicsWorld physics(0.1f, 30);
  world.kept->m_pPhysicsWorld = &physics;
  EXPECT_EXIT(Command_SaveGame("physics.sav"), testing::ExitedWithCode(1),
              "ERROR: game_save unavailable for rooms using physics");
  g_fSuppressErrors = true;
  const int target = CreateBuffer(0, eBuffer_Grow, 1);
  EXPECT_EQ(Command_SaveGame(target), 0);
  EXPECT_EQ(GetIBuffer(target)->m_Position, 0);
  EXPECT_FALSE(Command_SaveGame("physics.sav"));
  EXPECT_FALSE(areas.SaveHas("physics.sav"));
  EXPECT_TRUE(Code_Error_Occured);
  world.kept->m_pPhysicsWorld = nullptr;
  FreeIBuffer(target);
}

TEST_F(SaveGame, AStructOrMethodValueRefusesTheSaveNamingTheVariable) {
  FileAreas areas;
  SavedGameWorld world;
  QJObjectBase structValue(1, VALUE_UNSET);
  RValue object{};
  object.kind = VALUE_OBJECT;
  object.pObj = &structValue;
  auto refusesNaming = [&](const std::string& name) {
    consoles.debug.messages.clear();
    const int target = CreateBuffer(0, eBuffer_Grow, 1);
    EXPECT_EQ(Command_SaveGame(target), 0) << name;
    EXPECT_EQ(GetIBuffer(target)->m_Position, 0) << name;
    FreeIBuffer(target);
    EXPECT_FALSE(Command_SaveGame("struct.sav")) << name;
    EXPECT_FALSE(areas.SaveHas("struct.sav")) << name;
    EXPECT_NE(consoles.debug.All().find("ERROR: game_save cannot save " + name + ": it holds a struct or method value"),
              std::string::npos)
        << consoles.debug.All();
  };
  // In a global.
  RValue* global = Variable_SlotCell(g_pGlobal, 0);
  const RValue kept = *global;
  *global = object;
  refusesNaming("global.slot 0");
  *global = kept;
  // Inside an array held by an instance of the persistent room.
  CInstance* inst = world.kept->m_Active.m_pFirst;
  ASSERT_NE(inst, nullptr);
  RValue* cell = Variable_SlotCell(inst, 1);
  const RValue before = *cell;
  RValue array{};
  array.kind = VALUE_ARRAY;
  array.pRefArray = ARRAY_RefAlloc(&array);
  SET_RValue(&array, &object, 3);
  *cell = array;
  refusesNaming(std::string(inst->m_pObject->m_pName) + ".slot 1 of instance " + std::to_string(inst->i_id));
  FREE_RValue(cell);
  *cell = before;
  EXPECT_GT(SavedGameWorld::Save().size(), 0u) << "the state saves again once the value is gone";
}

// A refused state leaves the game as it was: a save taken afterwards equals one taken before.
void ExpectRefused(const std::string& state, const std::string& before, const std::string& what) {
  EXPECT_FALSE(SavedGameWorld::Load(state)) << what;
  const std::string after = SavedGameWorld::Save();
  EXPECT_TRUE(after == before) << what << ": " << Mismatch(after, before);
}

std::string WithS32(std::string state, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) state[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return state;
}

TEST_F(SaveGame, RefusedStatesLeaveTheGameAsItWas) {
  SavedGameWorld world;
  const std::string before = SavedGameWorld::Save();
  Score = 5;
  const std::string changed = SavedGameWorld::Save();
  ExpectRefused(WithS32(before, 0, 851), changed, "version 851");
  ExpectRefused(WithS32(before, 8, 2), changed, "current room beyond the slots");
  // A state whose current room names an empty slot.
  CInstance* parked = world.kept->m_Active.m_pFirst;
  world.kept->m_Active.Remove(parked);
  delete parked;
  delete world.kept;
  Run_Room_List.items[1] = nullptr;
  const std::string gap = SavedGameWorld::Save();
  ExpectRefused(WithS32(gap, 8, 1), gap, "current room absent");
  // Each refusal says so: the game was told its load was queued.
  ASSERT_EQ(consoles.debug.messages.size(), 3u);
  for (const std::string& line : consoles.debug.messages)
    EXPECT_EQ(line.rfind("Error on load\nsaved game buffer ", 0), 0u) << line;
}

TEST_F(SaveGame, ARefusedStateNamesWhereItsDamageStarts) {
  SavedGameWorld world;
  const std::string golden = SavedGameWorld::Save();
  g_fSuppressErrors = true;
  for (size_t cut : {size_t{2}, size_t{40}, golden.size() / 2, golden.size() - 1}) {
    consoles.debug.messages.clear();
    const int index = SavedGameWorld::BufferOf(golden.substr(0, cut));
    ASSERT_TRUE(Command_LoadGame(index));
    FreeIBuffer(index);
    EXPECT_FALSE(Check_LoadGameState());
    ASSERT_EQ(consoles.debug.messages.size(), 1u) << cut;
    const std::string& line = consoles.debug.messages[0];
    const std::string head = "Error on load\nsaved game buffer " + std::to_string(index) + " at offset ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    const long long offset = std::stoll(line.substr(head.size()));
    // The first refused read (a value cut short, or a count whose records run past the end) starts inside the
    // bytes there were; the version itself is the first value.
    EXPECT_LE(offset, static_cast<long long>(cut)) << cut;
    EXPECT_GE(offset, 0) << cut;
    if (cut == 2) {
      EXPECT_EQ(offset, 0);
    }
  }
  EXPECT_TRUE(SavedGameWorld::Save() == golden);
}

TEST_F(SaveGame, AQueuedLoadOutlivesTheGamesBuffer) {
  SavedGameWorld world;
  const std::string saved = SavedGameWorld::Save();
  Score = 7;
  const int index = SavedGameWorld::BufferOf(saved);
  ASSERT_TRUE(Command_LoadGame(index));
  // The game frees its buffer and makes another in the same slot before the load is carried out.
  FreeIBuffer(index);
  const int reused = SavedGameWorld::BufferOf("not a state");
  DoAStep();
  EXPECT_EQ(Score, 1200);
  EXPECT_EQ(g_loadGameStateBuffer, nullptr);
  EXPECT_EQ(g_loadGameStateBufferIndex, -1);
  FreeIBuffer(reused);
}

// An instance deactivated and destroyed in the same event is saved with both flags while it still sits in
// the active list; after loading, its removal must unlink it from that list.
TEST_F(SaveGame, AStateSavedAfterADeactivateAndADestroyInOneEventLoadsAndSteps) {
  SavedGameWorld world;
  CInstance* doomed = world.running->m_Active.m_pFirst;
  ASSERT_NE(doomed, nullptr);
  const int doomedId = doomed->i_id;
  doomed->SetDeactivated(true);
  doomed->m_InstFlags |= INSTANCE_FLAG_MARKED;
  ++CInstance::ms_markedCount;
  ASSERT_TRUE(SavedGameWorld::Load(SavedGameWorld::Save()));
  DoAStep();
  DoAStep();
  for (CInstanceList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive}) {
    int count = 0;
    for (CInstance* inst = list->m_pFirst; inst != nullptr; inst = inst->m_pNext, ++count) {
      EXPECT_NE(inst->i_id, doomedId);
      EXPECT_EQ(inst->m_pNext == nullptr ? list->m_pLast : inst->m_pNext->m_pPrev, inst);
    }
    EXPECT_EQ(count, list->m_Count);
  }
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(doomedId), nullptr);
}

TEST_F(SaveGame, DamagedStatesAreRefusedWithoutHarm) {
  SavedGameWorld world;
  const std::string golden = SavedGameWorld::Save();
  g_fSuppressErrors = true;  // a changed global count is fatal otherwise
  for (size_t cut = 0; cut < golden.size(); ++cut) ExpectRefused(golden.substr(0, cut), golden, "cut " + std::to_string(cut));
  // Every 32-bit field set to the largest value and to -1: counts are refused; any other field may load,
  // after which the original state loads back.
  for (size_t at = 0; at + 4 <= golden.size(); at += 4) {
    for (int32_t value : {0x7FFFFFFF, -1}) {
      if (SavedGameWorld::Load(WithS32(golden, at, value))) {
        ASSERT_TRUE(SavedGameWorld::Load(golden)) << at;
      }
      ASSERT_TRUE(SavedGameWorld::Save() == golden) << at;
    }
  }
}

TEST_F(SaveGame, SaveLoadSaveIsByteIdenticalForRandomStates) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SavedGameWorld world(seed);
    const std::string first = SavedGameWorld::Save();
    ASSERT_TRUE(SavedGameWorld::Load(first)) << seed;
    const std::string second = SavedGameWorld::Save();
    EXPECT_TRUE(second == first) << seed << ": " << Mismatch(second, first);
  }
}

TEST_F(SaveGame, TheFixedGameSavesTheGoldenBytes) {
  SavedGameWorld world;
  const std::string golden = ReadBytes(GoldenPath());
  const std::string saved = SavedGameWorld::Save();
  if (saved != golden) {
    // The bytes written, for review as a format change.
    std::filesystem::create_directories(MX_GOLDEN_OUTPUT_DIR);
    std::ofstream(std::string(MX_GOLDEN_OUTPUT_DIR) + "/saved_game_852.bin", std::ios::binary) << saved;
  }
  ASSERT_TRUE(saved == golden) << "the bytes differ from " << Mismatch(saved, golden) << "; written to "
                                << MX_GOLDEN_OUTPUT_DIR;
  ASSERT_TRUE(SavedGameWorld::Load(golden));
  EXPECT_TRUE(SavedGameWorld::Save() == golden);
}

}  // namespace
