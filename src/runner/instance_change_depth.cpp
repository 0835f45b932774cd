/*
 * Keeps a growable, duplicate-free array of instances whose depth changed. Add scans the whole
 * array before appending, so each instance appears at most once, and Clear releases the block.
 */
#include "runner/instance_change_depth.h"

#include "core/memory_manager.h"

CInstanceDepthQueue g_InstanceChangeDepth;

bool CInstanceDepthQueue::Contains(CInstance const* inst) const {
  for (int i = 0; i < count; ++i)
    if (items[i] == inst) return true;
  return false;
}

void CInstanceDepthQueue::Add(CInstance* inst) {
  if (Contains(inst)) return;
  if (count == capacity) {
    // Capacity grows 16, 32, 64 and so on; the new length is passed in bytes.
    capacity = capacity == 0 ? 16 : capacity * 2;
    MemoryManager_SetLength(&items, sizeof(CInstance*) * static_cast<size_t>(capacity), MX_TAG);
  }
  items[count++] = inst;
}

void CInstanceDepthQueue::Clear() {
  MemoryManager::Free(items);
  items = nullptr;
  count = capacity = 0;
}
