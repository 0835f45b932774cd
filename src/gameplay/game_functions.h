#pragma once
// The room and game built-ins: room changes (carried out by the frame loop after the step, through the
// pending change New_Room), the room order, ending, restarting, saving and loading the game, sleeping, and
// the room transition stubs (no transition is ever drawn). Room-change errors are fatal.
#include <cstdint>

#include "code/function_table.h"

struct QJRValue;

MX_BUILTIN(F_RoomGoto);
MX_BUILTIN(F_RoomGotoPrevious);
MX_BUILTIN(F_RoomGotoNext);
MX_BUILTIN(F_RoomPrevious);
MX_BUILTIN(F_RoomNext);
MX_BUILTIN(F_RoomRestart);
MX_BUILTIN(F_GameEnd);
MX_BUILTIN(F_GameRestart);
MX_BUILTIN(F_GameLoad);
MX_BUILTIN(F_GameSave);
MX_BUILTIN(F_GameSaveBuffer);
MX_BUILTIN(F_GameLoadBuffer);
MX_BUILTIN(F_TransitionDefine);
MX_BUILTIN(F_TransitionExists);
MX_BUILTIN(F_Sleep);

// The wait of sleep(milliseconds) in microseconds: the milliseconds clamped to 0..3000 first, so a large
// request cannot wrap the product.
long Sleep_Microseconds(int32_t milliseconds);

// Entries of compiled scripts.
void QJZSL_room_goto_previous();
void QJZSL_room_goto_next();
void QJZSL_room_restart();
void QJZSL_game_restart();
// With arguments, the first (as an integer) becomes the process's return code; then, unless the game-end
// scripts are running, they run and the game ends (pending room change end of game). The loaders and fatal
// errors end the game through it too.
void QJZSL_game_end(int argc, QJRValue** args);
