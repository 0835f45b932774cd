/*
 * Turns the room, game, save and sleep built-ins into runner commands, reading arguments with
 * ArgInt32 and ArgString and answering through Result_SetReal. The QJZSL_ entries for compiled
 * scripts reach the same Command_ calls as the built-ins. Both game_end paths end in EndGame,
 * which does nothing while g_InEndGame is already set.
 */
#include "gameplay/game_functions.h"

#include <algorithm>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "code/qjrvalue.h"
#include "core/rvalue_conversions.h"
#include "core/timing.h"
#include "room/room_table.h"
#include "runner/instance/instance_commands.h"
#include "runner/run/run_state.h"
#include "runner/save/save_game.h"
#include "runner/step/room_commands.h"

namespace {
constexpr int32_t kLongestSleepMs = 3000;  // Timing_Sleep's own cap

void EndGame() {
  // Checking g_InEndGame means a game_end issued while the end-game scripts run does not start
  // them a second time.
  if (!g_InEndGame) Command_EndGame();
}

// The room before or after `room` in the room order, or -1 (also for a room that does not exist).
void NeighbourRoom(RValue& result, int argc, RValue* args, int (*neighbour)(int)) {
  const int room = ArgInt32(argc, args, 0);
  Result_SetReal(result, Room_Exists(room) ? neighbour(room) : -1);
}
}  // namespace

MX_BUILTIN(F_RoomGoto) { Command_GotoRoom(ArgInt32(argc, args, 0), 0); }
MX_BUILTIN(F_RoomGotoPrevious) { QJZSL_room_goto_previous(); }
MX_BUILTIN(F_RoomGotoNext) { QJZSL_room_goto_next(); }
MX_BUILTIN(F_RoomPrevious) { NeighbourRoom(result, argc, args, Room_Previous); }
MX_BUILTIN(F_RoomNext) { NeighbourRoom(result, argc, args, Room_Next); }
MX_BUILTIN(F_RoomRestart) { QJZSL_room_restart(); }

MX_BUILTIN(F_GameEnd) {
  // Without an argument, g_ReturnCode keeps whatever value it already held.
  if (argc > 0) g_ReturnCode = ArgInt32(argc, args, 0);
  EndGame();
}

MX_BUILTIN(F_GameRestart) { QJZSL_game_restart(); }

MX_BUILTIN(F_GameLoad) {
  const char* name = ArgString(argc, args, 0);
  // When ArgString yields null, no load is attempted and nothing is reported.
  if (name != nullptr) Command_LoadGame(name);
}
MX_BUILTIN(F_GameSave) {
  const char* name = ArgString(argc, args, 0);
  if (name != nullptr) Command_SaveGame(name);
}
// The buffer variants pass the integer argument to the other Command_SaveGame and Command_LoadGame
// overloads, with no check here.
MX_BUILTIN(F_GameSaveBuffer) { Command_SaveGame(ArgInt32(argc, args, 0)); }
MX_BUILTIN(F_GameLoadBuffer) { Command_LoadGame(ArgInt32(argc, args, 0)); }

// Room transitions are not drawn: the kind stays 0 and both answer -1.
MX_BUILTIN(F_TransitionDefine) { Result_SetReal(result, -1.0); }
MX_BUILTIN(F_TransitionExists) { Result_SetReal(result, -1.0); }

MX_BUILTIN(F_Sleep) { Timing_Sleep(Sleep_Microseconds(ArgInt32(argc, args, 0))); }

long Sleep_Microseconds(int32_t milliseconds) {
  // The clamp happens before the cast and the multiply. For example, 5000 becomes 3000 and gives
  // 3000000, and -5 becomes 0 and gives 0.
  return static_cast<long>(std::clamp(milliseconds, 0, kLongestSleepMs)) * 1000L;
}

void QJZSL_room_goto_previous() { Command_PreviousRoom(0); }
void QJZSL_room_goto_next() { Command_NextRoom(0); }
void QJZSL_room_restart() { Command_CurrentRoom(0); }
void QJZSL_game_restart() { Command_RestartGame(); }

void QJZSL_game_end(int argc, QJRValue** args) {
  // Both the array and its first element are checked before the conversion, so a null argument
  // leaves the return code unchanged.
  if (argc > 0 && args != nullptr && args[0] != nullptr) g_ReturnCode = INT32_RValue(args[0]);
  EndGame();
}
