#pragma once
// Three empty rooms, 0 to 2, entered in the room table in the room order 2, 0, 1 for the fixture's life.
#include "room/room.h"
#include "room/room_table.h"

class ThreeRoomOrder {
 public:
  ThreeRoomOrder() {
    for (CRoom*& r : rooms) r = new CRoom();
    g_RoomItems = {3, rooms};
    g_RoomOrder = {3, order};
  }
  ~ThreeRoomOrder() {
    for (CRoom* r : rooms) delete r;
    g_RoomItems = {};
    g_RoomOrder = {};
  }
  ThreeRoomOrder(const ThreeRoomOrder&) = delete;
  ThreeRoomOrder& operator=(const ThreeRoomOrder&) = delete;

  CRoom* rooms[3] = {};
  int32_t order[3] = {2, 0, 1};
};
