#pragma once
// Storage of instance records: slots of one size, cache-line aligned, cut in address order from large
// chunks, so that instances made one after another (a room's placements, a burst of creations) lie one after
// another in memory and the per-step walks over them read memory in order. A freed slot is taken again by the
// next creation. Chunks of 2 MB and more ask the system for large pages. Game thread only.
#include <cstddef>
#include <cstdint>

// A zeroed slot of at least `size` bytes; sizes above the slot size come from the memory manager.
void* InstancePool_Alloc(size_t size);
// Gives the slot back (or the memory manager's block, for a block it did not cut); null does nothing. When
// the last slot is given back, every chunk is released.
void InstancePool_Free(void* p);
// Slots handed out and not given back.
int InstancePool_LiveCount();
// How far the walks look by address, in bytes: the slot 16 on, or 16 back (as a distance that wraps). Instances
// made one after another from fresh slots lie one slot apart, so these reach the instance made 16 after, or
// 16 before, the one at hand: further than the walks' hints along their links reach in time.
size_t InstancePool_LookAheadBytes();
size_t InstancePool_LookBackBytes();
// A read hint for what lies `distance` bytes past `field`: with a whole number of slots, the same field of
// the instance made that many after the one holding it, when both came fresh from the pool one after the
// other. Walks over lists whose order is mostly creation order use it to ask for lines their links reach
// only later. Any address may be given; nothing is read.
inline void InstancePool_PrefetchAhead(const void* field, size_t distance) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(field) + distance));
}
