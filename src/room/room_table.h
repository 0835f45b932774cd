#pragma once
// The room table (one CRoom per room slot of the data file, an empty slot holding null, with a parallel
// array of names), the room order (the sequence the game visits rooms in) and the current room's index.
// Table rooms change only through the room functions; the room being played is a copy of its table room.
#include <cstdint>

class CCode;
class CRoom;

struct RoomItems {
  int32_t count = 0;
  CRoom** items = nullptr;  // owned
};
struct RoomNames {
  int32_t count = 0;
  char** items = nullptr;  // owned, null for an empty slot
};
struct RoomOrder {
  int32_t count = 0;
  int32_t* items = nullptr;
};
extern RoomItems g_RoomItems;
extern RoomNames g_RoomNames;
extern RoomOrder g_RoomOrder;

// The current room's index.
extern int32_t Current_Room;

// Number of slots (empty ones included) / of slots holding a room.
int Room_Number();
int CountRooms();
bool Room_Exists(int index);
// The slot's room, null when out of range or empty.
CRoom* Room_Data(int index);
// The slot's name (not owned); "<undefined>" when out of range or empty.
const char* Room_Name(int index);
// Index of the first room whose name equals the text exactly (case-sensitive), -1 when none.
int Room_Find(char const* name);

// A new room with empty stored lists, named "__newroom<number of names>"; its index.
int Room_Add();
// A new room named "__newroom<number of rooms>" with run-time storage, copied from room `index` without making
// its instances; its index, -1 when the room does not exist.
int Room_Duplicate(int index);
// Replaces room `dst` by a room with run-time storage copied from room `src` (the replaced room is deleted);
// false when either room does not exist.
bool Room_Assign(int dst, int src);

// The first / last room of the order, -1 when the order is empty.
int Room_First();
int Room_Last();
// The room before / after `room` in the order; -1 with fewer than two rooms, when the room is not in the order
// or at its first (previous) or last (next) place.
int Room_Previous(int room);
int Room_Next(int room);

// Keeps a room's creation code block until the table is freed (copies of the room share it); returns it.
CCode* Room_KeepCode(CCode* code);

// Deletes every table room and frees the names, leaving an empty table (the order and code blocks stay).
void Room_FreeSlots();
// Clears Run_Room, deletes every table room, frees the names, the order and the rooms' code blocks.
void Room_Free();
