// Slot numbers by name: numbers are handed out in the order names are first requested.
#include "core/code_variable.h"

#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"

int g_nGlobalVariables = 0;
int g_nInstanceVariables = 0;
int g_nLocalVariables = 0;

namespace {
char** g_slotNames = nullptr;
int g_slotNameCount = 0;
int g_slotNameCapacity = 0;
}  // namespace

int Code_Variable_Find_Slot_From_Name(QJObjectBase*, char const* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < g_slotNameCount; ++i)
    if (std::strcmp(g_slotNames[i], name) == 0) return i;
  return -1;
}

int Code_Variable_FindAlloc_Slot_From_Name(QJObjectBase* obj, char const* name) {
  if (name == nullptr) return -1;
  int slot = Code_Variable_Find_Slot_From_Name(obj, name);
  if (slot >= 0) return slot;
  if (g_slotNameCount == g_slotNameCapacity) {
    g_slotNameCapacity = g_slotNameCapacity == 0 ? 64 : g_slotNameCapacity * 2;
    MemoryManager_SetLength(&g_slotNames, sizeof(char*) * static_cast<size_t>(g_slotNameCapacity), MX_TAG);
  }
  g_slotNames[g_slotNameCount] = QJStrDup(name);
  return g_slotNameCount++;
}

void FINALIZE_Code_Variable() {
  for (int i = 0; i < g_slotNameCount; ++i) QJStrFree(g_slotNames[i]);
  MemoryManager::Free(g_slotNames);
  g_slotNames = nullptr;
  g_slotNameCount = 0;
  g_slotNameCapacity = 0;
}
