#pragma once
// Object types: each has its name, its index, its parent and the list of its instances.
#include <cstdint>

#include "core/hash_table.h"

class CInstance;

// A node of an object type's instance list (the instance may be null).
struct CObjectInstanceNode {
  CObjectInstanceNode* m_pNext;
  CObjectInstanceNode* m_pPrev;
  CInstance* m_pObj;
};

class CObjectTW {
 public:
  // An object type with a copy of `name`; not entered in g_ObjectHash.
  CObjectTW(int index, const char* name);
  ~CObjectTW();
  CObjectTW(const CObjectTW&) = delete;
  CObjectTW& operator=(const CObjectTW&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Appends / removes an instance in the instance list.
  void AddInstance(CInstance* inst);
  void RemoveInstance(CInstance* inst);
  // Whether this object type or one of its ancestors has the index.
  bool IsDescendantOf(int index) const;

  char* m_pName;
  int32_t m_ID;
  CObjectTW* m_pParent = nullptr;
  CObjectInstanceNode* m_pInstancesFirst = nullptr;
  CObjectInstanceNode* m_pInstancesLast = nullptr;
  int32_t m_InstanceCount = 0;
};

// Object index -> object type.
extern Hash<CObjectTW> g_ObjectHash;
// Number of object-type slots (indices 0 .. count - 1).
extern int g_ObjectNumber;

// Whether the index names an object type.
bool Object_Exists(int index);
// The object type's name, or "<undefined>".
const char* Object_Name(int index);
// The index of the object type with this exact name (the lowest such index), or -1.
int Object_Find(const char* name);
// Enters an object type under its index (g_ObjectNumber grows to cover it).
void Object_Add(CObjectTW* object);
// Deletes every object type.
void FINALIZE_Object_Main();
