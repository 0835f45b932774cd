#pragma once
// The room table, the room order and the current room's index.
#include <cstdint>

class CRoom;

// The room slots (an empty slot holds null) and the room order (room indices, first to last).
struct RoomItems {
  int32_t count = 0;
  CRoom** items = nullptr;
};
struct RoomOrder {
  int32_t count = 0;
  int32_t* items = nullptr;
};
extern RoomItems g_RoomItems;
extern RoomOrder g_RoomOrder;

// The current room's index.
extern int32_t Current_Room;

int Room_Number();
bool Room_Exists(int index);
// The first / last room of the order, -1 when the order is empty.
int Room_First();
int Room_Last();
// Index of the room with this exact name, or a negative value (room names are not loaded yet).
int Room_Find(char const* name);
// The room's name (not owned), "<undefined>" for an empty or out-of-range index (no names are loaded yet).
const char* Room_Name(int index);
