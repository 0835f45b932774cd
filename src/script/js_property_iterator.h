#pragma once
// Property-name iteration (for-in and key listing): an object's named properties in slot-map order, then
// its elements (slot 1's element storage), then, when asked, the prototypes' names that are not shadowed by
// a nearer object.
#include <cstdint>

#include "core/rvalue.h"

class QJObjectBase;

class QJObject_PropertyNameIterator {
 public:
  // mask: when bit 0 is set, a property none of whose attribute bits are in the mask is skipped.
  // startObject: the object the walk began at (null for the first level).
  QJObject_PropertyNameIterator(QJObjectBase* obj, uint32_t mask, bool walkPrototypes, bool includeInternal = false,
                                QJObjectBase* startObject = nullptr);
  QJObject_PropertyNameIterator(const QJObject_PropertyNameIterator&) = delete;
  QJObject_PropertyNameIterator& operator=(const QJObject_PropertyNameIterator&) = delete;

  // The next name (valid until the following call) and optionally its cell; false when exhausted.
  bool Next(char const** name, RValue* value = nullptr);

 private:
  // Begins the names of one level of the chain (none when obj is null).
  void StartLevel(QJObjectBase* obj);
  bool NextInternal(char const** name, RValue* value);
  bool Shadowed(char const* name) const;

  QJObjectBase* m_pObject = nullptr;  // the level being listed
  int m_phase = 2;                    // 0 map, 1 elements, 2 done
  int m_position = 0;
  uint32_t m_mask;
  bool m_walkPrototypes;
  bool m_includeInternal;
  QJObjectBase* m_pStart;
  char m_indexName[16] = {};
};
