#pragma once
// The per-kind handle tables of the ds containers and the "DsMutex". A handle is a slot index; a slot holds
// its container or null. Each table is a (capacity, slot array) pair with a used length beside it.
#include <cstdint>

class Mutex;
class CDS_Map;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_Grid;
class CDS_Priority;

template <typename T>
struct CDS_HandleTable {
  int32_t m_capacity = 0;
  T** m_pSlots = nullptr;
};

namespace Function_Data_Structures {
extern CDS_HandleTable<CDS_Stack> thestacks;
extern int32_t stacknumb;
extern CDS_HandleTable<CDS_Queue> thequeues;
extern int32_t queuenumb;
extern CDS_HandleTable<CDS_Priority> theprio;
extern int32_t prionumb;
extern CDS_HandleTable<CDS_Grid> thegrids;
extern int32_t gridnumb;
}  // namespace Function_Data_Structures

extern CDS_HandleTable<CDS_List> thelists;
extern int32_t listnumb;
extern CDS_HandleTable<CDS_Map> themaps;
extern int32_t mapnumb;

// Slot arrays with their used length in count.
CDS_Stack** GetTheStacks(int& count);
CDS_Queue** GetTheQueues(int& count);
CDS_Grid** GetTheGrids(int& count);
CDS_Priority** GetThePriorityQueues(int& count);

// Occupied slots per kind.
uint32_t CountDsStackEntries();
uint32_t CountDsQueueEntries();
uint32_t CountDsListEntries();
uint32_t CountDsMapEntries();
uint32_t CountDsPrioEntries();
uint32_t CountDsGridEntries();

// The recursive "DsMutex", made on first use.
extern Mutex* g_DsMutex;

// Scope lock: creates "DsMutex" when needed and holds it for its lifetime.
class DS_AutoMutex {
 public:
  DS_AutoMutex();
  ~DS_AutoMutex();
  DS_AutoMutex(const DS_AutoMutex&) = delete;
  DS_AutoMutex& operator=(const DS_AutoMutex&) = delete;
};
