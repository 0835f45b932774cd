// Destroying maps and lists with the containers nested in them. Nesting is as deep as a script makes it, so
// the nested containers are not destroyed by recursion: a destroy started while another is running only
// queues its handle, and the outermost destroy works through the queue until it is empty. Each container's
// clear therefore runs at the same stack depth whatever the nesting, and a destroy always completes.
#include <vector>

#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_mutex.h"

namespace {

struct PendingDestroy {
  int handle;
  bool map;
};

// Queue entries kept allocated between destroys.
constexpr size_t kKeptCapacity = 1024;

// Guarded by "DsMutex", which every destroy holds.
std::vector<PendingDestroy> g_pending;
bool g_draining = false;

template <typename T>
void DestroyOne(CDS_HandleTable<T>& table, int used, int handle) {
  T* container = DsTable_Get(table, used, handle);
  // A container already being cleared is on the way out (a cycle of marks leads back to it).
  if (container == nullptr || container->IsClearing()) return;
  DsTable_Release(table, handle);
  DsDelete(container);  // its clear queues the containers nested in it
}

void Destroy(int handle, bool map) {
  DS_AutoMutex lock;
  g_pending.push_back({handle, map});
  if (g_draining) return;
  g_draining = true;
  while (!g_pending.empty()) {
    const PendingDestroy next = g_pending.back();
    g_pending.pop_back();
    if (next.map) {
      DestroyOne(themaps, mapnumb, next.handle);
    } else {
      DestroyOne(thelists, listnumb, next.handle);
    }
  }
  g_draining = false;
  if (g_pending.capacity() > kKeptCapacity) g_pending.shrink_to_fit();  // no huge queue stays behind
}

}  // namespace

void DsMap_Destroy(int handle) { Destroy(handle, true); }
void DsList_Destroy(int handle) { Destroy(handle, false); }
