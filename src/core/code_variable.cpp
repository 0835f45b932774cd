// Variable name tables: the instance and global tables, the legacy list and the instance name map.
#include "core/code_variable.h"

#include <algorithm>
#include <initializer_list>
#include <climits>
#include <cstring>

#include "code/running_code.h"
#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"

int g_nGlobalVariables = 0;
int g_nInstanceVariables = 0;
int g_nLocalVariables = 0;
bool g_subFunctionsOption = false;

cARRAY_OF_POINTERS g_VarNamesGlobal(8, 8);
cARRAY_OF_POINTERS g_VarNamesInstance(8, 8);
cARRAY_OF_POINTERS g_VarNamesLocal(8, 8);

char** VarNames = nullptr;
int VarNumb = 0;

CNameHashMap* g_instanceVarLookup = nullptr;

namespace {

// Position of a name in a pointer table (entries below both count and capacity, holes skipped), or -1.
int FindInTable(const cARRAY_OF_POINTERS& table, const char* name) {
  int n = std::min(table.m_count, table.m_capacity);
  for (int i = 0; i < n; ++i) {
    const char* entry = table.m_items[i];
    if (entry != nullptr && std::strcmp(entry, name) == 0) return i;
  }
  return -1;
}

// The slot of a name in the instance map, or -1 (no map, no name, or a negative slot).
int FindInInstanceMap(const char* name) {
  if (g_instanceVarLookup == nullptr) return -1;
  int* slot = g_instanceVarLookup->Find(name);
  return slot == nullptr ? -1 : *slot;
}

// Stores an owned copy of `name` at `slot` of a table when the slot lies inside its capacity; the copy, or
// null when nothing was stored.
char* StoreAtSlot(cARRAY_OF_POINTERS& table, const char* name, int slot) {
  if (slot < 0 || slot >= table.m_capacity) return nullptr;
  char* copy = QJStrDup(name);
  table.StoreAt(slot, copy);
  return copy;
}

// Frees every name text of the tables and the instance map's keys (entries and keys may share one copy:
// every text is gathered, then each distinct one is freed once). The tables and the map keep their now
// dangling entries; the caller resets them.
void FreeNameTexts(std::initializer_list<cARRAY_OF_POINTERS*> tables) {
  size_t capacity = g_instanceVarLookup != nullptr ? static_cast<size_t>(g_instanceVarLookup->Size()) : 0;
  for (cARRAY_OF_POINTERS* table : tables) capacity += static_cast<size_t>(std::max(table->m_capacity, 0));
  auto* texts = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * (capacity + 1), MX_TAG, false));
  size_t n = 0;
  for (cARRAY_OF_POINTERS* table : tables)
    for (int i = 0; i < std::min(table->m_count, table->m_capacity); ++i)
      if (table->m_items[i] != nullptr) texts[n++] = table->m_items[i];
  if (g_instanceVarLookup != nullptr) {
    CNameHashMap::Element* elements = g_instanceVarLookup->Elements();
    for (int i = 0; i < g_instanceVarLookup->Size(); ++i)
      if (elements[i].hash != 0) texts[n++] = const_cast<char*>(elements[i].k);
  }
  std::sort(texts, texts + n);
  char** end = std::unique(texts, texts + n);
  for (char** t = texts; t != end; ++t) QJStrFree(*t);
  MemoryManager::Free(texts);
}

int LegacyPosition(const char* name) {
  for (int i = 0; i < VarNumb; ++i)
    if (VarNames[i] != nullptr && std::strcmp(VarNames[i], name) == 0) return i;
  return -1;
}

int LegacyAppend(const char* name) {
  MemoryManager_SetLength(&VarNames, sizeof(char*) * static_cast<size_t>(VarNumb + 1), MX_TAG);
  VarNames[VarNumb] = QJStrDup(name);
  return VarNumb++;
}

bool UsesGlobalTable(QJObjectBase* obj) { return obj != nullptr && obj == g_pGlobal && !g_fJSGarbageCollection; }

}  // namespace

void Code_Variable_Init(int numGlobals, int numInstances, int /*numLocals*/) {
  // A restart (a second load, a relaunch) frees the names the tables held.
  FreeNameTexts({&g_VarNamesGlobal, &g_VarNamesInstance});
  g_VarNamesGlobal.Reset(numGlobals);
  g_VarNamesInstance.Reset(numInstances);
  delete g_instanceVarLookup;
  g_instanceVarLookup = new CNameHashMap();
}

int Code_Variable_Find_Set(const char* name, int scope, int slot) {
  if (name == nullptr) return -1;
  // A negative slot would index a table; only the resolve-by-name convention carries one.
  if (slot < 0 && scope != VARIABLE_TARGET_BY_NAME) return -1;
  // Ids are slot + VARIABLE_USER_ID_BASE: a slot whose id would not fit an int names no variable.
  if (slot > INT_MAX - VARIABLE_USER_ID_BASE) return -1;
  switch (scope) {
    case VARIABLE_TARGET_SELF: {
      char* copy = StoreAtSlot(g_VarNamesInstance, name, slot);
      if (g_instanceVarLookup == nullptr) g_instanceVarLookup = new CNameHashMap();
      g_instanceVarLookup->Insert(copy != nullptr ? copy : QJStrDup(name), slot);
      return slot + VARIABLE_USER_ID_BASE;
    }
    case VARIABLE_TARGET_GLOBAL:
      // A slot named again keeps the newer name (the global table's texts are its own).
      if (slot >= 0 && slot < g_VarNamesGlobal.m_capacity) {
        MemoryManager::Free(g_VarNamesGlobal.m_items[slot]);
        g_VarNamesGlobal.m_items[slot] = nullptr;
      }
      StoreAtSlot(g_VarNamesGlobal, name, slot);
      return slot + VARIABLE_USER_ID_BASE;
    case VARIABLE_TARGET_BY_NAME: {
      int pos = FindInTable(g_VarNamesGlobal, name);
      if (pos >= 0) return pos + VARIABLE_USER_ID_BASE;
      int mapped = FindInInstanceMap(name);
      if (mapped >= 0) return mapped + VARIABLE_USER_ID_BASE;
      return Variable_BuiltIn_Find(name);
    }
    default:
      return slot + VARIABLE_USER_ID_BASE;
  }
}

int Code_Variable_Find(const char* name) {
  if (name == nullptr) return -1;
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  return Variable_FindName(name);
}

int Variable_FindName(const char* name) {
  if (name == nullptr) return -1;
  int pos = LegacyPosition(name);
  if (pos < 0) pos = LegacyAppend(name);
  return pos + VARIABLE_USER_ID_BASE;
}

int Variable_FindNameNoAlloc(const char* name) {
  if (name == nullptr) return -1;
  int pos = LegacyPosition(name);
  return pos < 0 ? -1 : pos + VARIABLE_USER_ID_BASE;
}

const char* Variable_GetName(int id) {
  if (id < VARIABLE_USER_ID_BASE || id - VARIABLE_USER_ID_BASE >= VarNumb) return "<unknown variable>";
  const char* name = VarNames[id - VARIABLE_USER_ID_BASE];
  return name != nullptr ? name : "<unknown variable>";
}

int New_Code_Variable_Find(const char* name, EVariableType kind) {
  if (name == nullptr) return -1;
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  if (kind == eVT_Instance || kind == eVT_Any) {
    int slot = FindInInstanceMap(name);
    if (slot >= 0) return slot + VARIABLE_USER_ID_BASE;
  }
  if (kind == eVT_Global || kind == eVT_Any) {
    int pos = FindInTable(g_VarNamesGlobal, name);
    if (pos >= 0) return pos + VARIABLE_USER_ID_BASE;
  }
  if ((kind == eVT_Local || kind == eVT_Any) && g_pCurrentExec != nullptr) {
    const char* running = VMExec_CodeName(g_pCurrentExec);
    const CLocalVariableNames* locals = Code_Variable_Local_Names_Of(running);
    if (locals != nullptr) {
      for (int j = 0; j < locals->count; ++j)
        if (locals->ppNames[j] != nullptr && std::strcmp(locals->ppNames[j], name) == 0)
          return j + VARIABLE_USER_ID_BASE;
    }
  }
  return -1;
}

int Code_Variable_Find_Slot_From_Name(QJObjectBase* obj, const char* name) {
  if (name == nullptr) return -1;
  if (UsesGlobalTable(obj)) return FindInTable(g_VarNamesGlobal, name);
  return FindInInstanceMap(name);
}

int Code_Variable_FindAlloc_Slot_From_Name(QJObjectBase* obj, const char* name) {
  if (name == nullptr) return -1;
  if (UsesGlobalTable(obj)) {
    int pos = FindInTable(g_VarNamesGlobal, name);
    return pos >= 0 ? pos : g_VarNamesGlobal.AddName(QJStrDup(name));
  }
  int slot = FindInInstanceMap(name);
  if (slot >= 0) return slot;
  char* copy = QJStrDup(name);
  slot = g_VarNamesInstance.AddName(copy);
  if (g_instanceVarLookup == nullptr) g_instanceVarLookup = new CNameHashMap();
  g_instanceVarLookup->Insert(copy, slot);
  return slot;
}

void Code_Variable_Reserve_Instance_Names(int count) {
  if (count <= 0) return;
  if (g_instanceVarLookup == nullptr) g_instanceVarLookup = new CNameHashMap();
  g_instanceVarLookup->Reserve(g_instanceVarLookup->Count() + count);
}

const char* Code_Variable_Slot_Name(QJObjectBase* obj, int slot) {
  return UsesGlobalTable(obj) ? g_VarNamesGlobal.Get(slot) : g_VarNamesInstance.Get(slot);
}

int Code_Variable_Find_Slot_From_Local_Name(const char* name) {
  if (name == nullptr) return -1;
  return FindInInstanceMap(name);
}

int Code_Variable_Find_Slot_From_Global_Name(const char* name) {
  if (name == nullptr) return -1;
  return FindInTable(g_VarNamesGlobal, name);
}

void FINALIZE_Code_Variable() {
  cARRAY_OF_POINTERS* tables[] = {&g_VarNamesGlobal, &g_VarNamesInstance, &g_VarNamesLocal};
  FreeNameTexts({tables[0], tables[1], tables[2]});
  delete g_instanceVarLookup;
  g_instanceVarLookup = nullptr;
  for (cARRAY_OF_POINTERS* table : tables) table->Reset(8);
  for (int i = 0; i < VarNumb; ++i) QJStrFree(VarNames[i]);
  MemoryManager::Free(VarNames);
  VarNames = nullptr;
  VarNumb = 0;
  Code_Variable_Free_Local_Names();
}
