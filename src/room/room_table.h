#pragma once
// Rooms by index.
#include <cstdint>

// The current room's index.
extern int32_t Current_Room;

// The room's name (not owned), "<undefined>" for an empty or out-of-range index.
const char* Room_Name(int index);
