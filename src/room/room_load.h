#pragma once
// The room table's part of loading a game: the reset, the room order from the header, the highest ids, the
// "ROOM" reader and the preparation.
#include <cstdint>

// The highest instance id and legacy tile id given so far; every new one takes the next value.
extern int32_t room_maxid;
extern int32_t room_maxtileid;

// Empties the room table, names and order; puts the display scale (1, 1), display offset (0, 0) and the GUI
// layer's state back to their start values.
void Room_Init();
// Reads the room order of a header body of `size` bytes and format `version` into g_RoomOrder (a count of 0
// empties it); false when the order does not fit the body or names a negative room.
bool Room_LoadOrder(const uint8_t* header, int64_t size, int version);
void Room_Set_maxid(int id);
void Room_Set_maxtileid(int id);
// Reads the "ROOM" chunk: a count, then one image offset per slot (0: an empty slot). False after a load
// error naming the slot and field that do not fit the image.
bool Room_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool Room_Prepare();
