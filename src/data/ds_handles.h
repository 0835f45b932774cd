#pragma once
// The six per-kind handle tables of the ds containers. A script holds a container by the index of its slot:
// a create takes the lowest empty slot (or appends one, growing the slot array by 16 or by half, whichever is
// more), a destroy empties the slot, and capacity and used length never shrink, so handle numbers are reused.
// The empty slots are kept in a heap, lowest index first, so finding one costs no walk over the table.
#include <cstdint>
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

// Slot array and its capacity; the used length (slots ever handed out) is kept beside it. m_pFree is a
// binary min-heap of slot indices that may be empty: every slot below the used length that is empty is in
// it (an index whose slot has been filled since, or that lies past the used length, is dropped when it
// comes to the top).
template <typename T>
struct CDS_HandleTable {
  int m_capacity = 0;
  T** m_pSlots = nullptr;
  int* m_pFree = nullptr;
  int m_freeCount = 0;
  int m_freeCapacity = 0;
};

// The free-slot heap of a table (DsTable_FindFree, DsTable_Release). False when its growth was refused
// (reported by the memory manager): the heap keeps its block and capacity and the index is not kept, so
// that empty slot is not handed out again.
template <typename T>
bool DsTable_PushFree(CDS_HandleTable<T>& table, int index) {
  if (table.m_freeCount >= table.m_freeCapacity) {
    const int64_t capacity = table.m_freeCapacity < 16 ? 16 : int64_t{table.m_freeCapacity} * 2;
    void* grown =
        MemoryManager::ReAlloc(table.m_pFree, sizeof(int) * static_cast<size_t>(capacity), MX_TAG, true);
    if (grown == nullptr) return false;
    table.m_pFree = static_cast<int*>(grown);
    table.m_freeCapacity = static_cast<int>(capacity);
  }
  int at = table.m_freeCount++;
  while (at > 0 && table.m_pFree[(at - 1) / 2] > index) {
    table.m_pFree[at] = table.m_pFree[(at - 1) / 2];
    at = (at - 1) / 2;
  }
  table.m_pFree[at] = index;
  return true;
}

template <typename T>
void DsTable_PopFree(CDS_HandleTable<T>& table) {
  const int last = table.m_pFree[--table.m_freeCount];
  const int count = table.m_freeCount;
  int at = 0;
  for (;;) {
    int child = 2 * at + 1;
    if (child >= count) break;
    if (child + 1 < count && table.m_pFree[child + 1] < table.m_pFree[child]) ++child;
    if (table.m_pFree[child] >= last) break;
    table.m_pFree[at] = table.m_pFree[child];
    at = child;
  }
  if (count > 0) table.m_pFree[at] = last;
}

// Empties a slot (the container is the caller's to delete) and keeps it for the next create.
template <typename T>
void DsTable_Release(CDS_HandleTable<T>& table, int handle) {
  table.m_pSlots[handle] = nullptr;
  DsTable_PushFree(table, handle);
}

// After every slot below `used` has been emptied: the heap holds them all, in order (a sorted array is a heap).
template <typename T>
void DsTable_AllFree(CDS_HandleTable<T>& table, int used) {
  table.m_freeCount = 0;
  for (int i = 0; i < used; ++i) DsTable_PushFree(table, i);
}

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

// The lowest empty slot of a table; when none is empty the slot at `used` (the array grown when full) and
// `used` is increased. The slot is not occupied: the caller stores its container there, and until it does
// the same slot is found again. -1 when the table's growth was refused (reported by the memory manager):
// the table keeps its block and capacity, and the caller creates nothing.
template <typename T>
int DsTable_FindFree(CDS_HandleTable<T>& table, int& used) {
  while (table.m_freeCount > 0) {
    const int lowest = table.m_pFree[0];
    if (lowest < used && table.m_pSlots[lowest] == nullptr) return lowest;
    DsTable_PopFree(table);  // filled since it was freed, or past a table that was reset
  }
  if (used >= table.m_capacity) {
    const int64_t capacity = int64_t{used} + (used / 2 > 16 ? used / 2 : 16);
    void* grown =
        MemoryManager::ReAlloc(table.m_pSlots, sizeof(T*) * static_cast<size_t>(capacity), MX_TAG, true);
    if (grown == nullptr) return -1;
    table.m_pSlots = static_cast<T**>(grown);
    table.m_capacity = static_cast<int>(capacity);
  }
  if (!DsTable_PushFree(table, used)) return -1;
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

// Containers live in memory-manager blocks. Null when the block is refused (reported by the memory manager):
// the caller then creates nothing.
template <typename T, typename... Args>
T* DsNew(Args&&... args) {
  void* block = MemoryManager::Alloc(sizeof(T), MX_TAG, true);
  if (block == nullptr) return nullptr;
  return new (block) T(std::forward<Args>(args)...);
}

template <typename T>
void DsDelete(T* container) {
  if (container == nullptr) return;
  container->~T();
  MemoryManager::Free(container);
}

// Makes a container in `handle`, a slot DsTable_FindFree (or FindFreeDs*Index) found, and gives the handle;
// -1 when there was no slot or the container's block was refused (reported by the memory manager): the slot
// then stays free and nothing is made.
template <typename T, typename... Args>
int DsTable_Make(CDS_HandleTable<T>& table, int handle, Args&&... args) {
  T* container = handle >= 0 ? DsNew<T>(std::forward<Args>(args)...) : nullptr;
  if (container == nullptr) return -1;
  table.m_pSlots[handle] = container;
  return handle;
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
