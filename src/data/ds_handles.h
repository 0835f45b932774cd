#pragma once
// The six per-kind handle tables of the ds containers. A script holds a container by the index of its slot:
// a create takes the lowest empty slot (or appends one, growing the slot array by 16), a destroy empties the
// slot, and capacity and used length never shrink, so handle numbers are reused.
#include <new>
#include <utility>

#include "core/memory_manager.h"
#include "data/ds_mutex.h"

class CDS_Map;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_Grid;
class CDS_Priority;

// Slot array and its capacity; the used length (slots ever handed out) is kept beside it.
template <typename T>
struct CDS_HandleTable {
  int m_capacity = 0;
  T** m_pSlots = nullptr;
};

namespace Function_Data_Structures {
extern CDS_HandleTable<CDS_Stack> thestacks;
extern int stacknumb;
extern CDS_HandleTable<CDS_Queue> thequeues;
extern int queuenumb;
extern CDS_HandleTable<CDS_Priority> theprio;
extern int prionumb;
extern CDS_HandleTable<CDS_Grid> thegrids;
extern int gridnumb;
}  // namespace Function_Data_Structures

// The list and map tables; map and list lookups, slot searches and growth run under "DsMutex".
extern CDS_HandleTable<CDS_List> thelists;
extern int listnumb;
extern CDS_HandleTable<CDS_Map> themaps;
extern int mapnumb;

// The lowest empty slot of a table; when none is empty the slot at `used` (the array grown to used + 16 when
// full) and `used` is increased. The slot is not occupied: the caller stores its container there.
template <typename T>
int DsTable_FindFree(CDS_HandleTable<T>& table, int& used) {
  for (int i = 0; i < used; ++i) {
    if (table.m_pSlots[i] == nullptr) return i;
  }
  if (used >= table.m_capacity) {
    int capacity = used + 16;
    MemoryManager_SetLength(&table.m_pSlots, sizeof(T*) * static_cast<size_t>(capacity), MX_TAG);
    table.m_capacity = capacity;
  }
  return used++;
}

// The container of a handle, or null when the handle is negative, not below `used` or its slot is empty.
template <typename T>
T* DsTable_Get(const CDS_HandleTable<T>& table, int used, int handle) {
  if (handle < 0 || handle >= used) return nullptr;
  return table.m_pSlots[handle];
}

template <typename T>
int DsTable_Count(const CDS_HandleTable<T>& table, int used) {
  int n = 0;
  for (int i = 0; i < used; ++i) n += table.m_pSlots[i] != nullptr;
  return n;
}

// Containers live in memory-manager blocks.
template <typename T, typename... Args>
T* DsNew(Args&&... args) {
  void* block = MemoryManager::Alloc(sizeof(T), MX_TAG, true);
  return new (block) T(std::forward<Args>(args)...);
}

template <typename T>
void DsDelete(T* container) {
  if (container == nullptr) return;
  container->~T();
  MemoryManager::Free(container);
}

// Slot searches of the map and list tables, both under "DsMutex" (see DsTable_FindFree). The caller stores
// its container in the slot before it releases "DsMutex" (hold a DS_AutoMutex around both).
int FindFreeDsMapIndex();
int FindFreeDsListIndex();

// Lookups without a report (null for an invalid handle). Map and list lookups take "DsMutex".
CDS_Map* DsMap_Get(int handle);
CDS_List* DsList_Get(int handle);
CDS_Stack* DsStack_Get(int handle);
CDS_Queue* DsQueue_Get(int handle);

// The list of a handle, or the report "Data structure with index does not exist." and null.
CDS_List* F_DsListGetCDS(int handle);

// Non-fatal report of an invalid handle: "Data structure with index does not exist.".
void DS_ReportInvalidIndex();

// Slot arrays with their used length, for the collector, the debugger view and the shutdown.
CDS_Stack** GetTheStacks(int& used);
CDS_Queue** GetTheQueues(int& used);
CDS_Grid** GetTheGrids(int& used);
CDS_Priority** GetThePriorityQueues(int& used);

// Occupied slots per kind.
int CountDsStackEntries();
int CountDsQueueEntries();
int CountDsListEntries();
int CountDsMapEntries();
int CountDsPrioEntries();
int CountDsGridEntries();

// Handle validity by the kind numbers of ds_exists: 1 map, 2 list, 3 stack, 4 queue, 5 grid, 6 priority.
bool DS_Exists(int handle, int kind);

// Destroys every container (maps first, so nested containers go with their owners; then lists, stacks,
// queues, grids and priority queues), empties every slot and keeps the lengths; then runs the registered
// reset hooks.
void FreeAllDataStructures();

// Owners of map handles kept elsewhere (the pending network event, the asynchronous result being delivered)
// register a hook that FreeAllDataStructures calls to forget them. Registering a hook twice keeps one.
using DsResetHook = void (*)();
void DS_AddFreeAllHook(DsResetHook hook);

// FreeAllDataStructures, then the slot arrays are freed and every table starts empty again.
void FINALIZE_DataStructures();
