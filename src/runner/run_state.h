#pragma once
// The pending room change and the runner's launch state.
#include <cstdint>

// Pending room change codes besides a room index.
constexpr int32_t ROOM_CHANGE_NONE = -1;
constexpr int32_t ROOM_CHANGE_END_GAME = -100;
constexpr int32_t ROOM_CHANGE_RESTART = -200;
constexpr int32_t ROOM_CHANGE_LOAD = -300;
constexpr int32_t ROOM_CHANGE_STOP = -400;

// The pending room change, carried out by the frame loop after the current step.
extern int32_t New_Room;
// This game was started by another game; a fatal error then ends only this game.
extern bool g_bLaunchedFromPlayer;

// The platform's terminate hook, called when an error stops the game (nothing to do on this platform).
void Terminate();
