// Game start, room changes, restart and end through the whole engine, on the written game of
// tests/support/trace_game.h with the trace runner's logging descriptor: the order of events game code relies
// on, compared as code indices (see the golden trace of tests/tools/trace_runner_test.cpp for whole lines).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio_lifecycle.h"
#include "code/random.h"
#include "engine_run.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/instance/instance.h"
#include "runner/step/room_transitions.h"
#include "trace_runner/trace_descriptor.h"

namespace {

// New_Room as each Room End handler saw it.
std::vector<int32_t>& RoomEndSaw() {
  static std::vector<int32_t> seen;
  return seen;
}

// The trace descriptor with A's Room End also noting New_Room.
std::array<SZSLFunc, TRACE_CODE_ENTRIES> g_functions;
void (*g_traceRoomEnd)(CInstance*, CInstance*) = nullptr;
void RoomEnd(CInstance* self, CInstance* other) {
  RoomEndSaw().push_back(New_Room);
  g_traceRoomEnd(self, other);
}
void InitTestDescriptor(SLLVMVars* vars) {
  TraceInitLLVM(vars);
  std::copy(vars->pZSLFuncs, vars->pZSLFuncs + TRACE_CODE_ENTRIES, g_functions.begin());
  g_traceRoomEnd = reinterpret_cast<void (*)(CInstance*, CInstance*)>(g_functions[kARoomEnd].function);
  g_functions[kARoomEnd].function = reinterpret_cast<void*>(&RoomEnd);
  vars->pZSLFuncs = g_functions.data();
}

class RoomTransitions : public EngineRunTest {
 protected:
  void SetUp() override {
    EngineRunTest::SetUp();
    RoomEndSaw().clear();
  }
  // Starts the engine on the game; returns the code indices game start ran.
  std::vector<int> Start(const TraceGameOptions& options = {}) {
    return Codes(StartEngine(options, InitTestDescriptor));
  }
  // One frame: the step, then the room change it asked for.
  static std::vector<int> Frame() { return Codes(RunFrame()); }
  // Ends the game and the engine; returns the code indices that ran.
  std::vector<int> Stop() { return Codes(StopEngine()); }
  static std::vector<int> Codes(const std::string& out) {
    std::vector<int> codes;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("code ", 0) == 0) codes.push_back(std::atoi(line.c_str() + 5));
    return codes;
  }
};

// Game start in room 0: a1 (pre-create event and code, create, creation code), p1 (create), then Game Start,
// the room's creation code and Room Start.
const std::vector<int> kRoom0Start = {kAPreCreate, kA1PreCreation, kACreate, kA1Creation, kPCreate, kAGameStart,
                                      kRoom0Creation, kARoomStart, kPRoomStart};
// Entering room 1 from room 0: Room End, a2's events (p1 is carried in place of the placed instance with its
// id: no events, no creation code), the room's creation code, Room Start.
const std::vector<int> kToRoom1 = {kARoomEnd, kAPreCreate, kACreate, kA2Creation, kRoom1Creation, kARoomStart,
                                   kPRoomStart};

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(RoomTransitions, ARoomChangeInAStepEventEndsTheStepAndCarriesPersistentInstances) {
  EXPECT_EQ(Start(), kRoom0Start);
  // Begin step, alarm 0 (set to 1 by the create event), step; g1's step asks for room 1: nothing else runs.
  EXPECT_EQ(Frame(), Join({kABeginStep, kAAlarm0, kAStep, kGate}, kToRoom1));
  EXPECT_EQ(RoomEndSaw(), (std::vector<int32_t>{ROOM_CHANGE_NONE})) << "Room End runs with New_Room -1";
  EXPECT_EQ(New_Room, ROOM_CHANGE_NONE);
  EXPECT_EQ(Current_Room, 1);
  EXPECT_EQ(Cursor_Subimage, 0) << "the step that asked for the change ended early";
  // p1 took the placed instance's place: one instance with its id, in the room.
  int carried = 0;
  for (CInstance* i = Run_Room->m_Active.m_pFirst; i != nullptr; i = i->m_pNext) carried += i->i_id == kP1;
  EXPECT_EQ(carried, 1);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(kP1)->i_objectindex, 1);
  EXPECT_EQ(Frame(), (std::vector<int>{kABeginStep, kAAlarm0, kAStep, kAEndStep}));
  EXPECT_EQ(Stop(), (std::vector<int>{kARoomEnd, kAGameEnd}));
}

TEST_F(RoomTransitions, AReenteredPersistentRoomGetsOnlyRoomStart) {
  TraceGameOptions options;
  options.room0Persistent = true;
  options.backToRoom0 = true;
  EXPECT_EQ(Start(options), kRoom0Start);
  EXPECT_EQ(Frame(), Join({kABeginStep, kAAlarm0, kAStep, kGate}, kToRoom1));
  // h1's step goes back to room 0: a1 and g1 are still there, p1 comes along; no creation code runs.
  EXPECT_EQ(Frame(), (std::vector<int>{kABeginStep, kAAlarm0, kAStep, kHStep, kARoomEnd, kARoomStart,
                                       kPRoomStart}));
  EXPECT_EQ(Current_Room, 0);
  EXPECT_NE(CInstance::ms_ID2Instance.Find(kA1), nullptr);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(kA2), nullptr);
}

TEST_F(RoomTransitions, ARoomChangeAskedForWhileTheFirstRoomStartsFollowsItsRoomStart) {
  TraceGameOptions options;
  options.gate = Gate::CreateGoto;
  // Game Start and Room Start are dispatched to all instances, which does nothing while a room change is
  // pending; the room's creation code still runs. Then the game moves on to room 1.
  EXPECT_EQ(Start(options),
            Join({kAPreCreate, kA1PreCreation, kACreate, kA1Creation, kPCreate, kGate, kRoom0Creation}, kToRoom1));
  EXPECT_EQ(Current_Room, 1);
}

TEST_F(RoomTransitions, RestartEndsAndStartsTheGameInOneFrameWithTheSameRandomNumbers) {
  TraceGameOptions options;
  options.gate = Gate::StepRestart;
  Start(options);
  const unsigned first = QJRandom(1000000);
  EXPECT_EQ(Frame(), Join({kABeginStep, kAAlarm0, kAStep, kGate, kARoomEnd, kAGameEnd}, kRoom0Start));
  EXPECT_EQ(QJRandom(1000000), first);
  EXPECT_EQ(Current_Room, 0);
}

TEST_F(RoomTransitions, APendingRoomThatDoesNotExistStopsTheGame) {
  Start();
  SwitchRoom(7);
  EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
  EXPECT_EQ(Current_Room, 0) << "the running room stays";
  EXPECT_NE(console.All().find("Unexisting room number: 7"), std::string::npos);
}

}  // namespace
