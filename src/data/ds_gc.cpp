/*
 * Gives the collector one pass over every live ds container: each entry point takes the DS mutex,
 * walks the six handle tables in a fixed order and forwards the call to each container's own
 * Add4GC, Mark4GC or MarkOnlyChildren4GC.
 */
#include "data/ds_gc.h"

#include "data/ds_containers.h"
#include "data/ds_handles.h"

namespace {
template <typename T, typename F>
void ForEach(const CDS_HandleTable<T>& table, int32_t used, F fn) {
  // Stops at the smaller of the used count and the table's capacity, so the walk never indexes
  // past the slot array; empty slots are skipped.
  for (int32_t i = 0; i < used && i < table.m_capacity; ++i)
    if (table.m_pSlots[i] != nullptr) fn(table.m_pSlots[i]);
}

// Visits every container of every kind: maps, lists, stacks, queues, grids, priority queues.
template <typename F>
void ForEachContainer(F fn) {
  using namespace Function_Data_Structures;
  DS_AutoMutex lock;
  ForEach(themaps, mapnumb, fn);
  ForEach(thelists, listnumb, fn);
  ForEach(thestacks, stacknumb, fn);
  ForEach(thequeues, queuenumb, fn);
  ForEach(thegrids, gridnumb, fn);
  ForEach(theprio, prionumb, fn);
}
}  // namespace

void DS_Add4GC(CGCGeneration* gen) {
  ForEachContainer([gen](auto* c) { c->Add4GC(gen); });
}

void DS_Mark4GC(uint32_t* bitmap, int size) {
  ForEachContainer([=](auto* c) { c->Mark4GC(bitmap, size); });
}

void DS_MarkOnlyChildren4GC(uint32_t* bitmap, int size) {
  ForEachContainer([=](auto* c) { c->MarkOnlyChildren4GC(bitmap, size); });
}
