#pragma once
// ObjectPool<T>: a free list of objects of one kind that never shrinks while the game runs. An empty pool
// grows by its grow count (which then doubles); an object given back is reset to the kind's defaults and
// taken next. With a grow count of 0 an empty pool has nothing to give.
#include "room/linked_list.h"

template <typename T>
class ObjectPool {
 public:
  LinkedList<T> m_Free{eDeleteType_Delete};
  int32_t m_GrowCount = 0;

  // Makes `count` objects with their defaults and sets the grow count to it.
  void Fill(int32_t count) {
    m_Free.m_DeleteType = eDeleteType_FreeNested;
    Grow(count);
    m_GrowCount = count;
  }

  // The first free object, growing the pool first when it is empty; null when it cannot grow.
  T* GetFromPool() {
    if (m_Free.m_pFirst == nullptr) {
      Grow(m_GrowCount);
      m_GrowCount *= 2;
    }
    return m_Free.PopFirst();
  }

  // Resets the object to its defaults and puts it first on the free list.
  void ReturnToPool(T* object) {
    *object = T();
    m_Free.Prepend(object);
  }

  // Releases every free object and forgets the grow count (process exit).
  void Release() {
    m_Free.Clear();
    m_GrowCount = 0;
  }

 private:
  // Stops at a member the memory manager refuses: the pool keeps what it has.
  void Grow(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      T* member = NewListMember<T>();
      if (member == nullptr) return;
      m_Free.Append(member);
    }
  }
};
