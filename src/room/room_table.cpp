#include "room/room_table.h"

RoomItems g_RoomItems;
RoomOrder g_RoomOrder;
int32_t Current_Room = -1;

int Room_Number() { return g_RoomItems.count; }

bool Room_Exists(int index) {
  return index >= 0 && index < g_RoomItems.count && g_RoomItems.items[index] != nullptr;
}

int Room_First() { return g_RoomOrder.count > 0 ? g_RoomOrder.items[0] : -1; }

int Room_Last() { return g_RoomOrder.count > 0 ? g_RoomOrder.items[g_RoomOrder.count - 1] : -1; }

int Room_Find(char const*) { return -1; }

const char* Room_Name(int /*index*/) { return "<undefined>"; }
