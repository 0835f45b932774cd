#include "room/room.h"

#include "core/memory_manager.h"
#include "room/layer.h"
#include "runner/instance.h"

CRoom* Run_Room = nullptr;

CRoom::CRoom() {
  for (CBackTW*& b : m_pBackgrounds) b = new CBackTW();
  for (CViewTW*& v : m_pViews) v = new CViewTW();
}

CRoom::~CRoom() {
  for (CBackTW* b : m_pBackgrounds) delete b;
  for (CViewTW* v : m_pViews) delete v;
  MemoryManager::Free(m_pCaption);
  MemoryManager::Free(m_pCodeText);
  m_LayerLookup.Clear(false);
}

void CInstanceList::Append(CInstance* inst) {
  inst->m_pNext = nullptr;
  inst->m_pPrev = m_pLast;
  if (m_pLast != nullptr) m_pLast->m_pNext = inst; else m_pFirst = inst;
  m_pLast = inst;
  ++m_Count;
}

void CInstanceList::InsertAfter(CInstance* after, CInstance* inst) {
  CInstance* next = after != nullptr ? after->m_pNext : m_pFirst;
  inst->m_pPrev = after;
  inst->m_pNext = next;
  (after != nullptr ? after->m_pNext : m_pFirst) = inst;
  (next != nullptr ? next->m_pPrev : m_pLast) = inst;
  ++m_Count;
}

void CInstanceList::Remove(CInstance* inst) {
  (inst->m_pPrev != nullptr ? inst->m_pPrev->m_pNext : m_pFirst) = inst->m_pNext;
  (inst->m_pNext != nullptr ? inst->m_pNext->m_pPrev : m_pLast) = inst->m_pPrev;
  inst->m_pNext = inst->m_pPrev = nullptr;
  --m_Count;
}
