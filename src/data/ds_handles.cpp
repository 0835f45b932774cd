/*
 * Six global handle tables, one per container kind, each with its used length, and the lookups,
 * counts, bulk teardown and reset built on them. Map and list lookups, slot searches and counts
 * take DS_AutoMutex here; stack, queue, grid and priority lookups and counts do not.
 * FreeAllDataStructures destroys every container but keeps the slot arrays, then runs the
 * registered hooks. FINALIZE_DataStructures does that and then frees the arrays, so every table
 * starts again from nothing.
 */
#include "data/ds_handles.h"

#include "code/error.h"
#include "data/ds_containers.h"

namespace Function_Data_Structures {
CDS_HandleTable<CDS_Stack> thestacks;
int stacknumb = 0;
CDS_HandleTable<CDS_Queue> thequeues;
int queuenumb = 0;
CDS_HandleTable<CDS_Priority> theprio;
int prionumb = 0;
CDS_HandleTable<CDS_Grid> thegrids;
int gridnumb = 0;
}  // namespace Function_Data_Structures

using namespace Function_Data_Structures;

// Lists and maps sit outside the namespace and are the tables this file reads under DsMutex.
CDS_HandleTable<CDS_List> thelists;
int listnumb = 0;
CDS_HandleTable<CDS_Map> themaps;
int mapnumb = 0;

namespace {
// Hooks are kept in a fixed array, so at most eight distinct hooks are stored.
constexpr int kMaxResetHooks = 8;
DsResetHook s_resetHooks[kMaxResetHooks];
int s_resetHookCount = 0;
}  // namespace

int FindFreeDsMapIndex() {
  DS_AutoMutex lock;
  return DsTable_FindFree(themaps, mapnumb);
}

int FindFreeDsListIndex() {
  DS_AutoMutex lock;
  return DsTable_FindFree(thelists, listnumb);
}

CDS_Map* DsMap_Get(int handle) {
  DS_AutoMutex lock;
  return DsTable_Get(themaps, mapnumb, handle);
}

CDS_List* DsList_Get(int handle) {
  DS_AutoMutex lock;
  return DsTable_Get(thelists, listnumb, handle);
}

CDS_Stack* DsStack_Get(int handle) { return DsTable_Get(thestacks, stacknumb, handle); }

CDS_Queue* DsQueue_Get(int handle) { return DsTable_Get(thequeues, queuenumb, handle); }

void DS_ReportInvalidIndex() { Error_Show_Action("Data structure with index does not exist.", false); }

CDS_List* F_DsListGetCDS(int handle) {
  CDS_List* list = DsList_Get(handle);
  if (list == nullptr) DS_ReportInvalidIndex();
  return list;
}

// This returns the raw slot array without taking a lock; slots below `used` may be null.
CDS_Stack** GetTheStacks(int& used) {
  used = stacknumb;
  return thestacks.m_pSlots;
}

CDS_Queue** GetTheQueues(int& used) {
  used = queuenumb;
  return thequeues.m_pSlots;
}

CDS_Grid** GetTheGrids(int& used) {
  used = gridnumb;
  return thegrids.m_pSlots;
}

CDS_Priority** GetThePriorityQueues(int& used) {
  used = prionumb;
  return theprio.m_pSlots;
}

int CountDsStackEntries() { return DsTable_Count(thestacks, stacknumb); }
int CountDsQueueEntries() { return DsTable_Count(thequeues, queuenumb); }
int CountDsListEntries() {
  DS_AutoMutex lock;
  return DsTable_Count(thelists, listnumb);
}
int CountDsMapEntries() {
  DS_AutoMutex lock;
  return DsTable_Count(themaps, mapnumb);
}
int CountDsPrioEntries() { return DsTable_Count(theprio, prionumb); }
int CountDsGridEntries() { return DsTable_Count(thegrids, gridnumb); }

bool DS_Exists(int handle, int kind) {
  DS_AutoMutex lock;
  switch (kind) {
    case 1:
      return DsTable_Get(themaps, mapnumb, handle) != nullptr;
    case 2:
      return DsTable_Get(thelists, listnumb, handle) != nullptr;
    case 3:
      return DsTable_Get(thestacks, stacknumb, handle) != nullptr;
    case 4:
      return DsTable_Get(thequeues, queuenumb, handle) != nullptr;
    case 5:
      return DsTable_Get(thegrids, gridnumb, handle) != nullptr;
    case 6:
      return DsTable_Get(theprio, prionumb, handle) != nullptr;
    default:
      return false;
  }
}

template <typename T>
static void DestroyAll(CDS_HandleTable<T>& table, int used) {
  // Each slot is emptied before its container is deleted. Empty slots pass through as null, which
  // DsDelete ignores.
  for (int i = 0; i < used; ++i) {
    T* container = table.m_pSlots[i];
    table.m_pSlots[i] = nullptr;
    DsDelete(container);
  }
}

void FreeAllDataStructures() {
  {
    DS_AutoMutex lock;
    // Maps first, in ascending order: containers nested in a map go with it and their slots are then empty.
    for (int i = 0; i < mapnumb; ++i) DsMap_Destroy(i);
    for (int i = 0; i < listnumb; ++i) DsList_Destroy(i);
    DestroyAll(thestacks, stacknumb);
    DestroyAll(thequeues, queuenumb);
    DestroyAll(thegrids, gridnumb);
    DestroyAll(theprio, prionumb);
    // With every slot empty, each free heap is rebuilt to hold 0 to used-1, so the next create
    // gets handle 0; the used lengths are kept.
    DsTable_AllFree(themaps, mapnumb);
    DsTable_AllFree(thelists, listnumb);
    DsTable_AllFree(thestacks, stacknumb);
    DsTable_AllFree(thequeues, queuenumb);
    DsTable_AllFree(thegrids, gridnumb);
    DsTable_AllFree(theprio, prionumb);
  }
  // The hooks run after the lock's scope has closed.
  for (int i = 0; i < s_resetHookCount; ++i) s_resetHooks[i]();
}

void DS_AddFreeAllHook(DsResetHook hook) {
  for (int i = 0; i < s_resetHookCount; ++i) {
    if (s_resetHooks[i] == hook) return;
  }
  // A ninth distinct hook is not stored, and nothing reports that.
  if (s_resetHookCount < kMaxResetHooks) s_resetHooks[s_resetHookCount++] = hook;
}

template <typename T>
static void ResetTable(CDS_HandleTable<T>& table, int& used) {
  MemoryManager::Free(table.m_pSlots);
  MemoryManager::Free(table.m_pFree);
  // Slot and heap pointers, capacities and counts all go back to defaults, and used goes to 0, so
  // no old handle resolves any more.
  table = CDS_HandleTable<T>{};
  used = 0;
}

void FINALIZE_DataStructures() {
  FreeAllDataStructures();
  // FreeAllDataStructures takes and releases the lock itself; it is taken again here for the
  // reset.
  DS_AutoMutex lock;
  ResetTable(themaps, mapnumb);
  ResetTable(thelists, listnumb);
  ResetTable(thestacks, stacknumb);
  ResetTable(thequeues, queuenumb);
  ResetTable(thegrids, gridnumb);
  ResetTable(theprio, prionumb);
}
