/*
 * Turns relative room requests into Command_GotoRoom calls by finding Current_Room in g_RoomOrder
 * with a linear search; a move past either end reports an action error and sets New_Room to
 * ROOM_CHANGE_STOP.
 */
#include "runner/step/room_commands.h"

#include "code/error.h"
#include "room/room_table.h"
#include "runner/run/run_state.h"

namespace {
// The current room's position in the room order, or -1.
int CurrentPosition() {
  for (int i = 0; i < g_RoomOrder.count; ++i)
    if (g_RoomOrder.items[i] == Current_Room) return i;
  return -1;
}

void Stop(const char* message) {
  Error_Show_Action(message, true);
  New_Room = ROOM_CHANGE_STOP;
}
}  // namespace

void Command_PreviousRoom(int) {
  const int at = CurrentPosition();
  // Zero means the current room is first; -1 means it is not in the order, and that stops the game
  // too.
  if (at <= 0) {
    Stop("Moving to previous room before the first room.");
    return;
  }
  Command_GotoRoom(g_RoomOrder.items[at - 1], 0);
}

void Command_NextRoom(int) {
  const int at = CurrentPosition();
  // With three rooms and at 2, at + 1 equals count, so there is no next room.
  if (at < 0 || at + 1 >= g_RoomOrder.count) {
    Stop("Moving to next room after the last room.");
    return;
  }
  Command_GotoRoom(g_RoomOrder.items[at + 1], 0);
}

void Command_CurrentRoom(int) { Command_GotoRoom(Current_Room, 0); }
