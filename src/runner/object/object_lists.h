#pragma once
// Per event type and number, the object indices that have a handler (own or inherited), and the pairs of
// objects with collision handlers. Built at game start and by the object functions that change handlers;
// the step passes walk them instead of asking every object.
#include <cstddef>
#include <cstdint>

class CObjectTW;

constexpr int OBJECT_LIST_TYPES = 15;
constexpr int OBJECT_LIST_NUMBERS = 256;

// A growable list of object indices.
struct ObjectIndexList {
  int32_t* objects;
  int32_t capacity;
};
extern ObjectIndexList obj_has_event[OBJECT_LIST_TYPES][OBJECT_LIST_NUMBERS];
extern int32_t obj_numb_event[OBJECT_LIST_TYPES][OBJECT_LIST_NUMBERS];
static_assert(sizeof(obj_has_event) / sizeof(obj_has_event[0]) == 15 &&
              sizeof(obj_has_event[0]) / sizeof(obj_has_event[0][0]) == 256);

// One unordered pair of objects with a collision handler between them.
struct ObjectCollisionPair {
  int32_t first;
  int32_t second;
  CObjectTW* pFirst;
  CObjectTW* pSecond;
  uint8_t flag;  // 1 when built
};
static_assert(offsetof(ObjectCollisionPair, first) == 0 && offsetof(ObjectCollisionPair, second) == 4 &&
              offsetof(ObjectCollisionPair, pFirst) == 8 && offsetof(ObjectCollisionPair, pSecond) == 16 &&
              offsetof(ObjectCollisionPair, flag) == 24);
extern ObjectCollisionPair* obj_col_pairs;
extern int32_t obj_col_capacity;
extern int32_t obj_col_numb;

// Bit of g_FunctionClassifications that keeps the collision pair list when fast collision is on.
constexpr int FUNCTION_CLASS_COLLISION_PAIRS = 57;

// Builds every list (create 0; destroy 0; alarm 0-12; step 0-16; no collision rows; keyboard, mouse, other,
// key press, key release and gesture 0-128; draw 0-77; pre-create 0) in ascending object index, then the
// collision pairs.
void Create_Object_Lists();
// Builds the lists of numbers 0 .. bound of one type (every other row of the type emptied).
void CreateList(int type, int bound);
// Sets flag 0x08 on both objects of every collision handler; lists each unordered pair once unless fast
// collision is on with no physics object and bit 57 clear.
void CreateColPairs();
void FINALIZE_Object_Lists();

// True when the per-event lists show that no instance can receive (type, number): no object type has a
// handler for it (own or inherited), or none of those that do has an instance. A walk over the room's
// instances for that event would perform nothing and can be skipped. A number past the bound its type is
// listed to is never known to be unheard.
bool Object_Lists_NobodyListens(int type, int number);
