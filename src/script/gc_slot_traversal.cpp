// Slot traversal maps: two recorded sequences of slot indices and the first position where they differ.
#include "core/memory_manager.h"
#include "script/garbage_collector.h"

int* g_slottraversalmap[2] = {nullptr, nullptr};
int g_slottraversalnum[2] = {0, 0};
int g_slottraversalcapacity[2] = {0, 0};
int g_currslottraversalmap = 0;

void AddToSlotTraversalMap(int slot) {
  int m = g_currslottraversalmap;
  if (g_slottraversalnum[m] == g_slottraversalcapacity[m]) {
    // Capacity grows 0, 1, 2, 4 and so on; each map grows on its own.
    g_slottraversalcapacity[m] = g_slottraversalcapacity[m] == 0 ? 1 : g_slottraversalcapacity[m] * 2;
    MemoryManager_SetLength(&g_slottraversalmap[m], sizeof(int) * static_cast<size_t>(g_slottraversalcapacity[m]),
                            MX_TAG);
  }
  g_slottraversalmap[m][g_slottraversalnum[m]++] = slot;
}

void ResetSlotTraversalMap() { g_slottraversalnum[g_currslottraversalmap] = 0; }

void SetCurrSlotTraversalMap(int i) {
  // Any index other than 0 or 1 is ignored, and the current map stays.
  if (i == 0 || i == 1) g_currslottraversalmap = i;
}

int GetFirstSlotTraversalDivergence(int a, int b) {
  // A bad index gives -1, the same answer as equal maps.
  if (a < 0 || a > 1 || b < 0 || b > 1) return -1;
  int na = g_slottraversalnum[a], nb = g_slottraversalnum[b];
  int n = na < nb ? na : nb;
  for (int i = 0; i < n; ++i)
    if (g_slottraversalmap[a][i] != g_slottraversalmap[b][i]) return i;
  // When one map is a prefix of the other, they diverge at the shorter length: [3,7] against
  // [3,7,9] gives 2.
  return na == nb ? -1 : n;
}

void FINALIZE_SlotTraversalMaps() {
  for (int m = 0; m < 2; ++m) {
    MemoryManager::Free(g_slottraversalmap[m]);
    g_slottraversalmap[m] = nullptr;
    g_slottraversalnum[m] = g_slottraversalcapacity[m] = 0;
  }
  // Map 0 is current again, as in a fresh process.
  g_currslottraversalmap = 0;
}
