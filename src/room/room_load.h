#pragma once
// The room table's part of loading a game: the reset, the room order from the header, the highest ids, the
// "ROOM" reader and the preparation. The order is read here; rooms themselves come with the room loader
// (least forms until then: the reader accepts its chunk and keeps nothing).
#include <cstdint>

extern int32_t room_maxid;
extern int32_t room_maxtileid;

// Empties the room table and the room order.
void Room_Init();
// Reads the room order of a header body of `size` bytes and format `version` into g_RoomOrder; false when it
// does not fit the body.
bool Room_LoadOrder(const uint8_t* header, int64_t size, int version);
void Room_Set_maxid(int id);
void Room_Set_maxtileid(int id);
bool Room_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool Room_Prepare();
