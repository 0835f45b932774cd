#pragma once
// LinkedList<T>: a doubly linked intrusive list. Members carry their own m_pNext and m_pPrev links (of T or
// of a base of T); the list keeps the first and last member and the count. The delete kind says what Clear
// does with the members. Members come from the memory manager (the object pools make them so).
#include <cstdint>
#include <new>
#include <type_traits>

#include "core/memory_manager.h"

enum eDeleteType : int32_t {
  eDeleteType_None = 0,        // members are left alone
  eDeleteType_Delete = 1,      // members are destroyed and their blocks freed
  eDeleteType_Free = 2,        // member blocks are freed without running their destructors
  eDeleteType_FreeNested = 3,  // a member's own nested list is cleared first, then its block is freed
};

// A member of a list made through the memory manager, constructed with its defaults; null when the manager
// refuses the block (and reports it).
template <typename T>
T* NewListMember() {
  void* block = MemoryManager::Alloc(sizeof(T), MX_TAG, true);
  return block != nullptr ? new (block) T() : nullptr;
}

template <typename T>
class LinkedList {
 public:
  LinkedList() = default;
  explicit LinkedList(eDeleteType kind) : m_DeleteType(kind) {}

  T* m_pFirst = nullptr;
  T* m_pLast = nullptr;
  int32_t m_Count = 0;
  eDeleteType m_DeleteType = eDeleteType_None;

  static T* Next(T* member) { return static_cast<T*>(member->m_pNext); }
  static T* Prev(T* member) { return static_cast<T*>(member->m_pPrev); }

  void Append(T* member) { InsertAfter(m_pLast, member); }
  void Prepend(T* member) { InsertAfter(nullptr, member); }

  // Links the member after `after` (first when `after` is null); the count goes up by one.
  void InsertAfter(T* after, T* member) {
    T* next = after != nullptr ? Next(after) : m_pFirst;
    member->m_pPrev = after;
    member->m_pNext = next;
    if (after != nullptr)
      after->m_pNext = member;
    else
      m_pFirst = member;
    if (next != nullptr)
      next->m_pPrev = member;
    else
      m_pLast = member;
    ++m_Count;
  }
  // Links the member before `before` (last when `before` is null).
  void InsertBefore(T* before, T* member) { InsertAfter(before != nullptr ? Prev(before) : m_pLast, member); }

  // Unlinks the member; the count goes down by one.
  void Remove(T* member) {
    T* prev = Prev(member);
    T* next = Next(member);
    if (prev != nullptr)
      prev->m_pNext = next;
    else
      m_pFirst = next;
    if (next != nullptr)
      next->m_pPrev = prev;
    else
      m_pLast = prev;
    member->m_pNext = nullptr;
    member->m_pPrev = nullptr;
    --m_Count;
  }

  // Unlinks the first member and returns it (null when empty).
  T* PopFirst() {
    T* first = m_pFirst;
    if (first != nullptr) Remove(first);
    return first;
  }

  // Empties the list, treating each member by the delete kind.
  void Clear() {
    for (T* member = m_pFirst; member != nullptr;) {
      T* next = Next(member);
      Dispose(member);
      member = next;
    }
    m_pFirst = m_pLast = nullptr;
    m_Count = 0;
  }

 private:
  void Dispose(T* member) {
    switch (m_DeleteType) {
      case eDeleteType_None:
        member->m_pNext = nullptr;
        member->m_pPrev = nullptr;
        return;
      case eDeleteType_Delete:
        member->~T();
        MemoryManager::Free(member);
        return;
      case eDeleteType_Free:
        MemoryManager::Free(member);
        return;
      case eDeleteType_FreeNested:
        if constexpr (requires(T * t) { t->ClearNestedList(); }) member->ClearNestedList();
        MemoryManager::Free(member);
        return;
    }
  }
};
