// The room and game built-ins, called by name: room changes and the room order, ending (with the game-end
// scripts) and restarting, saving and loading, the game speed, sleep's wait and the transition stubs.
#include "gameplay/game_functions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/vm.h"
#include "core/timing.h"
#include "core/variable_global.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "gameplay/game_speed_functions.h"
#include "game_table.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/load/code_binding.h"
#include "runner/instance/instance.h"
#include "runner/run/run_state.h"
#include "runner/save/save_game.h"
#include "support/compiled_events.h"
#include "support/error_capture.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/room_order.h"
#include "support/saved_game_world.h"

namespace {

// Starts every test in room 0 with no pending change, and with the order 2, 0, 1 supplied by
// ThreeRoomOrder. So from room 0 the next room is 1 and the previous room is 2.
class RoomFunctions : public ::testing::Test {
 protected:
  // Error state is reset and the error window turned off, so a fatal call only records its message
  // in Display_Error_Message.
  void SetUp() override {
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    Current_Room = 0;
    New_Room = ROOM_CHANGE_NONE;
  }
  // The transition kind and the error state are cleared, so a kind or a fatal message set by one
  // test cannot show up in the next.
  void TearDown() override {
    Current_Room = -1;
    New_Room = ROOM_CHANGE_NONE;
    Transition_Kind = 0;
    INITIALIZE_Code_Error();
  }
  // Calls the built-in; the fatal error shown, or "" when none.
  static std::string Run(const char* name, std::vector<double> args, double* result = nullptr) {
    // Whatever the call prints goes into a capture that is then thrown away, which keeps the
    // output of the fatal cases out of the test log.
    testing::internal::CaptureStdout();
    const double r = CallGame(name, nullptr, nullptr, std::move(args));
    testing::internal::GetCapturedStdout();
    if (result != nullptr) *result = r;
    // Display_Error_Message stays null until an error is shown, so a call that succeeds returns
    // "".
    return Display_Error_Message != nullptr ? Display_Error_Message->get() : "";
  }

  GameFunctionTable table;
  ThreeRoomOrder rooms;  // rooms 2, 0, 1 in this order
};

// The change calls only queue a room in New_Room and never move Current_Room. room_goto also
// clears a pending transition kind (5 becomes 0). From room 0 in the order 2, 0, 1: restart gives
// 0, next gives 1 and previous gives 2. The compiled QJZSL_ entries give the same three results.
TEST_F(RoomFunctions, ChangesOnlySetThePendingRoom) {
  Transition_Kind = 5;
  EXPECT_EQ(Run("room_goto", {2}), "");
  EXPECT_EQ(New_Room, 2);
  EXPECT_EQ(Transition_Kind, 0);
  EXPECT_EQ(Current_Room, 0);
  New_Room = ROOM_CHANGE_NONE;
  EXPECT_EQ(Run("room_restart", {}), "");
  EXPECT_EQ(New_Room, 0);
  EXPECT_EQ(Run("room_goto_next", {}), "");
  EXPECT_EQ(New_Room, 1);
  EXPECT_EQ(Run("room_goto_previous", {}), "");
  EXPECT_EQ(New_Room, 2);
  QJZSL_room_goto_next();
  EXPECT_EQ(New_Room, 1);
  QJZSL_room_restart();
  EXPECT_EQ(New_Room, 0);
  QJZSL_room_goto_previous();
  EXPECT_EQ(New_Room, 2);
}

// The cases are: a room number past either end (7 and -3); next from room 1, the last in the
// order; previous from room 2, the first; and a restart while the current room is 9, which does
// not exist. Each must report a fatal error and set New_Room to ROOM_CHANGE_STOP.
TEST_F(RoomFunctions, RoomChangeErrorsAreFatalAndStopTheGame) {
  const struct {
    const char* name;
    std::vector<double> args;
    int current;
    const char* error;
  } cases[] = {
      {"room_goto", {7}, 0, "Unexisting room number: 7"},
      {"room_goto", {-3}, 0, "Unexisting room number: -3"},
      {"room_goto_next", {}, 1, "Moving to next room after the last room."},
      {"room_goto_previous", {}, 2, "Moving to previous room before the first room."},
      {"room_restart", {}, 9, "Unexisting room number: 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Each case resets the error state and the rooms itself, because the previous case left its
    // fatal message and ROOM_CHANGE_STOP behind.
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    Current_Room = c.current;
    New_Room = ROOM_CHANGE_NONE;
    const std::string error = Run(c.name, c.args);
    EXPECT_NE(error.find("FATAL ERROR"), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
  }
}

// The queries return the neighbour along the order 2, 0, 1: next(2) is 0 and previous(0) is 2.
// They return -1 past either end and for any room outside the order (3, -1, 1000), without raising
// an error.
TEST_F(RoomFunctions, PreviousAndNextAlongTheOrder) {
  const struct {
    const char* name;
    int room;
    double want;
  } cases[] = {
      {"room_next", 2, 0}, {"room_next", 0, 1}, {"room_next", 1, -1},  // the last room
      {"room_previous", 1, 0}, {"room_previous", 0, 2}, {"room_previous", 2, -1},  // the first room
      {"room_next", 3, -1}, {"room_previous", -1, -1}, {"room_next", 1000, -1},   // no such room
  };
  for (const auto& c : cases) {
    double result = 0;
    EXPECT_EQ(Run(c.name, {static_cast<double>(c.room)}, &result), "");
    EXPECT_EQ(result, c.want) << c.name << "(" << c.room << ")";
  }
  // None of the queries queues a room change.
  EXPECT_EQ(New_Room, ROOM_CHANGE_NONE);
}

// Puts a fresh instance in as the global object, restoring the old pointer afterwards, and sets up
// two game-end scripts with codes 7 and 8. TearDown also clears the return code, the debugger flag
// and the frame rate.
class GameFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    savedGlobal = g_pGlobal;
    g_pGlobal = &global;
    // The script codes live in a member array, so the pointer stays valid for the whole test; the
    // count of 2 matches its size.
    g_pGameEndScripts = scripts;
    g_numGameEndScripts = 2;
    New_Room = ROOM_CHANGE_NONE;
    g_ReturnCode = 0;
  }
  void TearDown() override {
    g_pGameEndScripts = nullptr;
    g_numGameEndScripts = 0;
    g_pGlobal = savedGlobal;
    New_Room = ROOM_CHANGE_NONE;
    g_ReturnCode = 0;
    g_DebuggerRestartingGame = false;
    g_GameTimer.SetFrameRate(0.0);
  }

  GameFunctionTable table;
  CompiledEvents compiled;
  CInstance global{0, 0, 0, -1, false};
  QJObjectBase* savedGlobal = nullptr;
  int32_t scripts[2] = {7, 8};
};

// game_end stores the code, runs the game-end scripts once and asks for the end; from inside a game-end
// script it only stores the code.
TEST_F(GameFunctions, GameEndRunsTheScriptsOnce) {
  // Script 7 calls game_end(5) again from inside the scripts. The expected codes {7, 8} show that
  // this nested call runs no scripts a second time.
  CompiledEvents::Hooks()[7] = [](CInstance*, CInstance*) { CallGame("game_end", nullptr, nullptr, {5}); };
  CallGame("game_end", nullptr, nullptr, {3});
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{7, 8}));
  EXPECT_EQ(g_ReturnCode, 5);  // stored by the script after the call's 3
  EXPECT_EQ(New_Room, ROOM_CHANGE_END_GAME);
  CompiledEvents::Calls().clear();
  New_Room = ROOM_CHANGE_NONE;
  // A second game_end finds the scripts already run: it records no script calls, stores 3 and
  // still asks for the end.
  CallGame("game_end", nullptr, nullptr, {3});
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  EXPECT_EQ(g_ReturnCode, 3);
  EXPECT_EQ(New_Room, ROOM_CHANGE_END_GAME);
  // Without an argument the code stays.
  CallGame("game_end", nullptr, nullptr, {});
  EXPECT_EQ(g_ReturnCode, 3);
}

// While the debugger is restarting the game, game_end(4) stores 4 and does nothing else: no
// scripts run and no end is asked for. After that, the compiled entry, given no arguments, keeps
// the code 4, runs scripts 7 and 8 and sets ROOM_CHANGE_END_GAME.
TEST_F(GameFunctions, GameEndWaitsForADebuggerRestartAndServesTheLoaders) {
  g_DebuggerRestartingGame = true;
  CallGame("game_end", nullptr, nullptr, {4});
  EXPECT_EQ(g_ReturnCode, 4);
  EXPECT_EQ(New_Room, ROOM_CHANGE_NONE);
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  g_DebuggerRestartingGame = false;
  // The loaders and fatal errors end the game through the compiled entry, scripts included.
  QJZSL_game_end(0, nullptr);
  EXPECT_EQ(g_ReturnCode, 4);
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{7, 8}));
  EXPECT_EQ(New_Room, ROOM_CHANGE_END_GAME);
}

// game_restart queues ROOM_CHANGE_RESTART both by name and through the compiled entry. The
// transition calls return -1 for every kind tried, including 0 and -1, and leave Transition_Kind
// at 0.
TEST_F(GameFunctions, RestartAndTransitionStubs) {
  CallGame("game_restart", nullptr, nullptr, {});
  EXPECT_EQ(New_Room, ROOM_CHANGE_RESTART);
  New_Room = ROOM_CHANGE_NONE;
  QJZSL_game_restart();
  EXPECT_EQ(New_Room, ROOM_CHANGE_RESTART);
  for (double kind : {0.0, 3.0, -1.0}) EXPECT_EQ(CallGame("transition_exists", nullptr, nullptr, {kind}), -1);
  EXPECT_EQ(CallGame("transition_define", nullptr, nullptr, {3, 0}), -1);
  EXPECT_EQ(Transition_Kind, 0);
}

// sleep's wait: the milliseconds are clamped to 0 .. 3000 before they become microseconds, so no request
// wraps into a negative (no) wait.
TEST(SleepWait, ClampedBeforeTheProduct) {
  const struct {
    int32_t ms;
    long us;
  } cases[] = {{0, 0},          {-5, 0},         {1, 1000},         {2999, 2999000},
               {3000, 3000000}, {5000, 3000000}, {2147484, 3000000}, {INT32_MAX, 3000000}, {INT32_MIN, 0}};
  for (const auto& c : cases) EXPECT_EQ(Sleep_Microseconds(c.ms), c.us) << c.ms;
}

// game_set_speed and game_get_speed are registered by the miscellaneous family.
class GameSpeed : public ::testing::Test {
 protected:
  void TearDown() override { g_GameTimer.SetFrameRate(0.0); }
  // The type selects the unit: 0 for frames per second and 1 for microseconds per frame.
  static double Set(double value, double type) {
    return CallReal(F_GameSetSpeed, {value, type});
  }
  static double Get(double type) { return CallReal(F_GameGetSpeed, {type, 0}); }
};

// 60 fps reads back as 1000000 / 60 µs, and 20000 µs sets 1000000 / 20000 = 50 fps. A negative
// speed is reported and ignored, and so is type 2. Setting 0 µs sets the rate to 0, and both units
// then read back as 0.
TEST_F(GameSpeed, SetAndGetInBothUnits) {
  Set(60, 0);
  EXPECT_EQ(g_GameTimer.frameRate, 60.0);
  EXPECT_EQ(Get(0), 60.0);
  EXPECT_EQ(Get(1), 1000000.0 / 60.0);
  const std::string out = CaptureErrorOutput([] { Set(-1, 0); });
  EXPECT_TRUE(IsLoggedReport(out, "game_set_speed() - game time can't run backwards")) << out;
  EXPECT_EQ(g_GameTimer.frameRate, 60.0);
  Set(20000, 1);  // microseconds per frame
  EXPECT_EQ(g_GameTimer.frameRate, 50.0);
  EXPECT_EQ(Get(1), 20000.0);
  Set(30, 2);  // no such type
  EXPECT_EQ(g_GameTimer.frameRate, 50.0);
  Set(0, 1);  // measured frame times
  EXPECT_EQ(g_GameTimer.frameRate, 0.0);
  EXPECT_EQ(Get(0), 0.0);
  EXPECT_EQ(Get(1), 0.0);
}

class SaveAndLoad : public ::testing::Test {
 protected:
  // Dropping any queued load and clearing the error flags keeps a pending request or an error from
  // reaching the next test.
  void TearDown() override {
    SaveGame_ClearQueue();
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  // The text goes in as a string argument, and the result cell is freed, whatever kind the call
  // returned.
  static void CallWithText(const char* name, const char* text) {
    ArgList args{MakeString(text)};
    RValue result = CallByName(name, nullptr, nullptr, args);
    FREE_RValue(&result);
  }
  GameFunctionTable table;
  ConsoleRecording consoles;
};

// game_save writes a file equal to SavedGameWorld::Save(), and game_save_buffer writes the same
// number of bytes into a buffer that grows. game_load_buffer keeps its own copy of the buffer
// under a different index. game_load only queues the load: Score stays 3 until Check_LoadGameState
// applies it and Score becomes the saved 1200.
TEST_F(SaveAndLoad, FileAndBufferForms) {
  FileAreas areas;
  SavedGameWorld world;
  const std::string state = SavedGameWorld::Save();
  CallWithText("game_save", "slot.sav");
  EXPECT_TRUE(areas.ReadSave("slot.sav") == state);
  const int buffer = CreateBuffer(0, eBuffer_Grow, 1);
  CallGame("game_save_buffer", nullptr, nullptr, {static_cast<double>(buffer)});
  EXPECT_EQ(GetIBuffer(buffer)->m_UsedSize, static_cast<int>(state.size()));

  CallGame("game_load_buffer", nullptr, nullptr, {static_cast<double>(buffer)});
  ASSERT_NE(g_loadGameStateBuffer, nullptr);  // the request's own copy of the game's buffer
  EXPECT_NE(g_loadGameStateBufferIndex, buffer);
  // Clearing the queue drops the buffer request, so only the file request is pending when
  // Check_LoadGameState runs.
  SaveGame_ClearQueue();
  Score = 3;
  CallWithText("game_load", "slot.sav");
  EXPECT_EQ(Score, 3);  // only queued
  ASSERT_TRUE(Check_LoadGameState());
  EXPECT_EQ(Score, 1200);
  FreeIBuffer(buffer);
}

}  // namespace
