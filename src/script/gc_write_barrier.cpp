// The write barrier: remembered roots for references from older objects to younger ones.
#include "core/context_stack.h"
#include "script/garbage_collector.h"
#include "script/object_base.h"

// A younger value stored in an older holder makes the value a root of its own generation and the
// holder a root of each generation strictly between. For example, value 0 and holder 3 root the
// value in 0 and the holder in 1 and 2.
void DeterminePotentialRoot(QJObjectBase* holder, QJObjectBase* value) {
  if (holder == nullptr || value == nullptr || !g_fJSGarbageCollection) return;
  if (value->m_generation >= holder->m_generation) return;
  if (value->m_generation >= 0 && value->m_generation < GC_NUM_GENERATIONS)
    g_GCGens[value->m_generation].AddRoot(value);
  for (int k = value->m_generation + 1; k < holder->m_generation && k < GC_NUM_GENERATIONS; ++k)
    if (k >= 0) g_GCGens[k].AddRoot(holder);
}

void RemoveGCRoot(QJObjectBase* obj) {
  if (obj == nullptr) return;
  // Clears generations 0 up to the object's own, which covers both places the barrier could have
  // rooted it.
  for (int k = 0; k <= obj->m_generation && k < GC_NUM_GENERATIONS; ++k) g_GCGens[k].RemoveRoot(obj);
}

