#pragma once
// Starting and ending the game, and changing rooms. A new room gets, in order: the carried persistent
// instances (no events), for every placed instance its pre-create event, pre-create code, create event and
// creation code, then Game Start (first room of a game), the room's creation code and Room Start. A
// re-entered persistent room gets only the carried instances and Room Start. Leaving a room runs Room End
// (and Game End when the game ends) and carries the persistent instances to the next room.
#include <cstdint>

class CInstance;

// Copies of the persistent instances of the room being left, made by EndRoom and consumed by StartRoom.
struct PersistentCarry {
  CInstance** items = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
};
extern PersistentCarry g_PersistentCarry;

// Set once the first room of the game has started.
extern bool g_GameStarted;

// Starts (or restarts) the game in the first room of the room order; a room change asked for while that
// room starts is carried out at once.
void StartGame();
// Ends the running room and the game, and deletes every room object.
void Run_EndGame();
// Ends the running room and starts room `index`. A room that does not exist is reported as room_goto does
// and stops the game instead.
void SwitchRoom(int index);
void EndRoom(bool endingGame);
void StartRoom(int index, bool startingGame);
// Clears the pending room change and the input, then loads the saved game named by Load_GameName.
void LoadGame();
// Destroys the copies still carried (at shutdown) and frees the carry list.
void FreePersistentCarry();
