#pragma once
// Object types' part of loading a game: the table reset, the "OBJT" reader, the linking of parents with the
// inheritance of handlers, and the preparation.
#include <cstdint>

// Object record layout by file version: the physics block starts at 32 from version 6 (the event block
// follows at 32 before it); friction, awake and kinematic exist from version 9; the shape points follow at 68
// (versions 6 to 8) or 80.
constexpr int64_t OBJT_RECORD_PHYSICS = 32;
constexpr int64_t OBJT_RECORD_POINTS_OLD = 68;
constexpr int64_t OBJT_RECORD_POINTS = 80;
constexpr int OBJT_VERSION_PHYSICS = 6;
constexpr int OBJT_VERSION_FRICTION = 9;

// Empties the object table (g_ObjectNumber 0).
void Object_Init();
// Reads the objects chunk, then PatchParents. A count, offset or text outside the chunk or the image, or a
// cycle of parent indices, is a load error and false.
bool Object_Load(const uint8_t* body, int64_t size, const uint8_t* image);
// Prints "Preparing %d objects:\n" to the start-up console.
bool Object_Prepare();

// Links every object to its parent (an existing index below 100000) and the parent's children map, copies
// the ancestors' handlers, expands collision handlers, and prints the time the last two took.
void PatchParents();
// An object whose parent indices lead back to it, or -1.
int Object_FindParentCycle();
// Frees the expansion's scratch list.
void FINALIZE_Object_EventCache();
