#include "room/room_table.h"

int32_t Current_Room = -1;

// No room table is loaded yet: every index is empty.
const char* Room_Name(int /*index*/) { return "<undefined>"; }
