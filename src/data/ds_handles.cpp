#include "data/ds_handles.h"

#include <mutex>
#include <new>

#include "core/memory_manager.h"
#include "core/mutex.h"

namespace Function_Data_Structures {
CDS_HandleTable<CDS_Stack> thestacks;
int32_t stacknumb = 0;
CDS_HandleTable<CDS_Queue> thequeues;
int32_t queuenumb = 0;
CDS_HandleTable<CDS_Priority> theprio;
int32_t prionumb = 0;
CDS_HandleTable<CDS_Grid> thegrids;
int32_t gridnumb = 0;
}  // namespace Function_Data_Structures

CDS_HandleTable<CDS_List> thelists;
int32_t listnumb = 0;
CDS_HandleTable<CDS_Map> themaps;
int32_t mapnumb = 0;

Mutex* g_DsMutex = nullptr;

namespace {
template <typename T>
uint32_t CountOccupied(const CDS_HandleTable<T>& table, int32_t used) {
  uint32_t n = 0;
  for (int32_t i = 0; i < used && i < table.m_capacity; ++i)
    if (table.m_pSlots[i] != nullptr) ++n;
  return n;
}

std::once_flag g_dsMutexOnce;
}  // namespace

using namespace Function_Data_Structures;

CDS_Stack** GetTheStacks(int& count) { count = stacknumb; return thestacks.m_pSlots; }
CDS_Queue** GetTheQueues(int& count) { count = queuenumb; return thequeues.m_pSlots; }
CDS_Grid** GetTheGrids(int& count) { count = gridnumb; return thegrids.m_pSlots; }
CDS_Priority** GetThePriorityQueues(int& count) { count = prionumb; return theprio.m_pSlots; }

uint32_t CountDsStackEntries() { return CountOccupied(thestacks, stacknumb); }
uint32_t CountDsQueueEntries() { return CountOccupied(thequeues, queuenumb); }
uint32_t CountDsListEntries() { return CountOccupied(thelists, listnumb); }
uint32_t CountDsMapEntries() { return CountOccupied(themaps, mapnumb); }
uint32_t CountDsPrioEntries() { return CountOccupied(theprio, prionumb); }
uint32_t CountDsGridEntries() { return CountOccupied(thegrids, gridnumb); }

DS_AutoMutex::DS_AutoMutex() {
  // Producers on other threads may take the lock first, so its creation is made once for all threads.
  // Made once and never destroyed, like the value mutex.
  std::call_once(g_dsMutexOnce,
                 [] { g_DsMutex = new (MemoryManager::Alloc(sizeof(Mutex), MX_TAG, true)) Mutex("DsMutex"); });
  g_DsMutex->Lock();
}

DS_AutoMutex::~DS_AutoMutex() { g_DsMutex->Unlock(); }
