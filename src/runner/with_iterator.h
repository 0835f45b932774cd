#pragma once
// The instances a target denotes, in the order a with-statement visits them: an instance id, an object
// index with its descendants' instances, all (-3), self (-1), other (-2). Other codes denote none.
#include "core/pointer_array.h"

class CInstance;

class WithObjIterator {
 public:
  // The instances are taken when the iterator is made. `flag` is accepted and not used.
  WithObjIterator(int target, CInstance* self, CInstance* other, bool flag);
  ~WithObjIterator();
  WithObjIterator(const WithObjIterator&) = delete;
  WithObjIterator& operator=(const WithObjIterator&) = delete;

  // The current instance, or null at the end.
  CInstance* operator*() const { return m_pos < m_list.length ? m_list.items[m_pos] : nullptr; }
  void Next() { ++m_pos; }

 private:
  void Push(CInstance* inst);

  cARRAY_STRUCTURE<CInstance*> m_list;
  int m_pos = 0;
};
