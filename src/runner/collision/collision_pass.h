#pragma once
// The collision pass of the game step: finds overlapping instances whose object types have a Collision
// event for each other, performs both instances' events and applies the solid rule. Pair-list mode tests
// the object pairs of the collision pair list; tree mode tests the instances of the test list against the
// collision tree.
#include <cstdint>

class CInstance;

// A candidate pair of a tree-mode pass: the tester and the instance the tree found.
struct SCollision {
  CInstance* first;
  CInstance* second;
};

// The pairs gathered by a tree-mode pass; reused across passes, grows to twice the larger of 32 and its
// capacity, never shrinks.
struct SCollisionArray {
  SCollision* items = nullptr;
  int32_t used = 0;
  int32_t capacity = 0;
  void push_back(const SCollision& pair);
};
extern SCollisionArray s_collisions;
// The number of the current tree-mode pass; testers carry it as their test stamp.
extern int32_t s_collisionTestNumber;
// Collisions processed by the last pass.
extern int32_t g_collisions;

void HandleCollision();
// The tree-search callback: gathers (tester, candidate) unless the candidate is the tester or was a tester
// in this pass, or neither object has a Collision event for the other. Always continues the search.
bool collisionResult(CInstance* candidate, void* tester);
// Events and solid rule of one gathered pair.
void processCollision(SCollision* pair);
// Frees the pair array (game end).
void FreeCollisionPairs();
