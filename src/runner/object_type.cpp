/*
 * Keeps the object table, whose types hold a name, an index and a doubly linked instance list with
 * no lookup index. Instances are appended at the tail and removed by a linear search for the first
 * node holding them; the destructor frees the remaining nodes and the name. Object_Find scans
 * indices upward from 0, and Object_Add enters a type under its own index, growing g_ObjectNumber
 * to cover it.
 */
#include "runner/object_type.h"

#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "runner/instance.h"

Hash<CObjectTW> g_ObjectHash(64);
int g_ObjectNumber = 0;

CObjectTW::CObjectTW(int index, const char* name) : m_pName(QJStrDup(name)), m_ID(index) {}

CObjectTW::~CObjectTW() {
  for (CObjectInstanceNode* n = m_pInstancesFirst; n != nullptr;) {
    CObjectInstanceNode* next = n->m_pNext;
    MemoryManager::Free(n);
    n = next;
  }
  QJStrFree(m_pName);
}

void* CObjectTW::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CObjectTW::operator delete(void* p) { MemoryManager::Free(p); }

void CObjectTW::AddInstance(CInstance* inst) {
  auto* n = static_cast<CObjectInstanceNode*>(MemoryManager::Alloc(sizeof(CObjectInstanceNode), MX_TAG, true));
  n->m_pObj = inst;
  n->m_pPrev = m_pInstancesLast;
  (m_pInstancesLast != nullptr ? m_pInstancesLast->m_pNext : m_pInstancesFirst) = n;
  m_pInstancesLast = n;
  ++m_InstanceCount;
}

void CObjectTW::RemoveInstance(CInstance* inst) {
  // Cost grows with the list's length; only the first matching node is unlinked, and an instance
  // not held is ignored.
  for (CObjectInstanceNode* n = m_pInstancesFirst; n != nullptr; n = n->m_pNext) {
    if (n->m_pObj != inst) continue;
    (n->m_pPrev != nullptr ? n->m_pPrev->m_pNext : m_pInstancesFirst) = n->m_pNext;
    (n->m_pNext != nullptr ? n->m_pNext->m_pPrev : m_pInstancesLast) = n->m_pPrev;
    MemoryManager::Free(n);
    --m_InstanceCount;
    return;
  }
}

bool CObjectTW::IsDescendantOf(int index) const {
  // Bounded by the number of object types, so a cycle in the parent links cannot hang.
  int steps = 0;
  // The walk starts at the object itself, so its own index also counts as a match; at most
  // g_ObjectNumber + 1 objects are visited.
  for (const CObjectTW* o = this; o != nullptr && steps <= g_ObjectNumber; o = o->m_pParent, ++steps)
    if (o->m_ID == index) return true;
  return false;
}

bool Object_Exists(int index) { return g_ObjectHash.Find(index) != nullptr; }

const char* Object_Name(int index) {
  CObjectTW* object = g_ObjectHash.Find(index);
  return object != nullptr && object->m_pName != nullptr ? object->m_pName : "<undefined>";
}

int Object_Find(const char* name) {
  if (name == nullptr) return -1;
  // Indices are tried in ascending order, so the lowest index with the name wins; objects at or
  // above g_ObjectNumber are never found.
  for (int i = 0; i < g_ObjectNumber; ++i) {
    CObjectTW* object = g_ObjectHash.Find(i);
    if (object != nullptr && object->m_pName != nullptr && std::strcmp(object->m_pName, name) == 0) return i;
  }
  return -1;
}

void Object_Add(CObjectTW* object) {
  g_ObjectHash.Insert(object->m_ID, object);
  // Inserting index 10 into a table of 3 sets g_ObjectNumber to 11; a lower index leaves it
  // unchanged.
  if (object->m_ID >= g_ObjectNumber) g_ObjectNumber = object->m_ID + 1;
}

void FINALIZE_Object_Main() {
  g_ObjectHash.Clear(true);
  g_ObjectNumber = 0;
}
