#include "gameplay/game_functions.h"

#include "code/error.h"
#include "core/qjrvalue.h"
#include "core/rvalue_conversions.h"
#include "runner/run_state.h"

void QJZSL_game_end(int argc, QJRValue** args) {
  if (argc > 0 && args != nullptr && args[0] != nullptr) g_ReturnCode = INT32_RValue(args[0]);
  if (New_Room != ROOM_CHANGE_END_GAME) New_Room = ROOM_CHANGE_END_GAME;
}
