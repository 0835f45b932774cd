#pragma once
// The collector's roots beyond the global object: the running room's instances and the containers, owned by
// floors above the collector. Their owner registers the hooks that walk them (room/room_gc_roots.cpp); with
// none registered (a test of the lower floors alone) the global object is the only root.
#include <cstdint>

class CGCGeneration;

struct GCRootHooks {
  // Makes every root a forced dynamic root of the generation.
  void (*add_dynamic_roots)(CGCGeneration* gen) = nullptr;
  // Marks every root and everything it reaches (the collector's full mark).
  void (*mark)(uint32_t* bitmap, int words) = nullptr;
  // Marks the roots themselves, not what they reach (the incremental collector's first step).
  void (*mark_roots_only)(uint32_t* bitmap, int words) = nullptr;
};

// Replaces the registered hooks (each may be null: that walk then has no roots).
void GC_RegisterRootHooks(const GCRootHooks& hooks);
const GCRootHooks& GC_RootHooks();
