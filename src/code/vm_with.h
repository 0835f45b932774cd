#pragma once
// With-blocks of compiled scripts: iterate over the instances a target names, with each as self and the
// block's self as other. Used as: when QJZSL_NewWithIterator returns more than 0, run the body, repeating
// while QJZSL_WithIteratorNext returns true; then always QJZSL_DeleteWithIterator.
#include <cstddef>
#include <cstdint>

class QJObjectBase;

struct SWithIterator {
  QJObjectBase* savedSelf;
  QJObjectBase* savedOther;
  QJObjectBase** list;  // memory-manager block, owned
  QJObjectBase** cursor;
};
static_assert(offsetof(SWithIterator, savedSelf) == 0 && offsetof(SWithIterator, savedOther) == 8 &&
              offsetof(SWithIterator, list) == 16 && offsetof(SWithIterator, cursor) == 24);

// The number of instances to visit (0 none), or -1 for -4, -5 and -7.
int QJZSL_NewWithIterator(SWithIterator* it, QJObjectBase** self, QJObjectBase** other, int target);
int QJZSL_NewWithIteratorEx(SWithIterator* it, QJObjectBase** self, QJObjectBase** other, int objectIndex);
bool QJZSL_WithIteratorNext(SWithIterator* it, QJObjectBase** self, QJObjectBase** other);
void QJZSL_DeleteWithIterator(SWithIterator* it, QJObjectBase** self, QJObjectBase** other);
