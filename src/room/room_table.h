#pragma once
// The room table and the room order.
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

int Room_Number();
bool Room_Exists(int index);
// The first / last room of the order, -1 when the order is empty.
int Room_First();
int Room_Last();
// Index of the room with this exact name, or a negative value (room names are not loaded yet).
int Room_Find(char const* name);
// The number of room-table slots that hold a room.
int CountRooms();
