#pragma once
// Object types by index.
#include <cstdint>

#include "core/hash_table.h"

// An object type: its name comes first.
class CObjectTW {
 public:
  const char* m_pName = nullptr;  // not owned
  int32_t m_index = -1;
  CObjectTW* m_pParent = nullptr;
};

// Object index -> object type.
extern Hash<CObjectTW> g_ObjectHash;

// Whether the index names an existing object type.
bool Object_Exists(int index);
// The object's name (not owned by the caller), "<undefined>" when there is no such object.
const char* Object_Name(int index);
