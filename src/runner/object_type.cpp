#include "runner/object_type.h"

Hash<CObjectTW> g_ObjectHash(64);

bool Object_Exists(int index) { return g_ObjectHash.Find(index) != nullptr; }

const char* Object_Name(int index) {
  CObjectTW* object = g_ObjectHash.Find(index);
  return object != nullptr && object->m_pName != nullptr ? object->m_pName : "<undefined>";
}
