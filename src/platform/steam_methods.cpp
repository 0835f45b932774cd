/*
 * Keeps every live pending result on one doubly linked list with a count. Construction pushes an
 * object at the head, destruction unlinks it, and DeleteAll deletes the head until the list is
 * empty. The heap objects come from the memory manager.
 */
#include "platform/steam_methods.h"

#include "core/memory_manager.h"

namespace {
CSteamPendingResult* s_pendingHead = nullptr;
int s_pendingCount = 0;
}  // namespace

void* CSteamHeapObject::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CSteamHeapObject::operator delete(void* p) { MemoryManager::Free(p); }

CSteamPendingResult::CSteamPendingResult() {
  m_pNext = s_pendingHead;
  if (s_pendingHead != nullptr) s_pendingHead->m_pPrev = this;
  s_pendingHead = this;
  ++s_pendingCount;
}

CSteamPendingResult::~CSteamPendingResult() {
  if (m_pPrev != nullptr) m_pPrev->m_pNext = m_pNext;
  if (m_pNext != nullptr) m_pNext->m_pPrev = m_pPrev;
  if (s_pendingHead == this) s_pendingHead = m_pNext;
  --s_pendingCount;
}

void CSteamPendingResult::DeleteAll() {
  while (s_pendingHead != nullptr) delete s_pendingHead;
}

int CSteamPendingResult::Count() { return s_pendingCount; }
