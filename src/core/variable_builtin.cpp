// The built-in variable registry.
#include "core/variable_builtin.h"

#include <cstring>

#include "core/rvalue.h"
#include "core/variable_global.h"
#include "os/message.h"

// Fixed-capacity table filled front to back by Variable_BuiltIn_Add; an entry's index is the
// variable's id, and only the first builtin_numb slots are in use.
RVariableRoutine builtin_variables[MAX_BUILTIN_VARIABLES];
int builtin_numb = 0;
CNameHashMap* g_builtinVarLookup = nullptr;
int g_nStartGlobalVariables = 0;

void Variable_BuiltIn_Add(const char* name, TGetVarRoutine getter, TSetVarRoutine setter, bool /*flag*/) {
  // Checked before anything is written, so a full table leaves the count and the map unchanged.
  if (builtin_numb >= MAX_BUILTIN_VARIABLES) {
    ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  if (name == nullptr) return;
  RVariableRoutine& entry = builtin_variables[builtin_numb];
  // Frees any name that a previous fill left in this slot before the new copy replaces it.
  QJStrFree(entry.f_name);
  entry.f_name = QJStrDup(name);
  entry.f_getroutine = getter;
  entry.f_setroutine = setter;
  entry.f_canset = setter != nullptr;
  // Made on first use, so adding works even before INITIALIZE_Variable_BuiltIn creates a fresh
  // map.
  if (g_builtinVarLookup == nullptr) g_builtinVarLookup = new CNameHashMap();
  // The owned copy is the key, so the key lives exactly as long as the entry.
  g_builtinVarLookup->Insert(entry.f_name, builtin_numb);
  // Advanced only after the map holds the index, so every index the map returns is below
  // builtin_numb.
  ++builtin_numb;
}

int Variable_BuiltIn_Find(const char* name) {
  if (name == nullptr || g_builtinVarLookup == nullptr) return -1;
  int* index = g_builtinVarLookup->Find(name);
  return index == nullptr ? -1 : *index;
}

const char* Variable_BuiltIn_Find_Name(int index) {
  if (index < 0 || index >= builtin_numb || builtin_variables[index].f_name == nullptr)
    return "<unknown built-in variable>";
  return builtin_variables[index].f_name;
}

void FINALIZE_Variable_Main() {
  // Walks all 500 slots, not only the used ones, and zeroes each one so a later fill starts from
  // null names.
  for (int i = 0; i < MAX_BUILTIN_VARIABLES; ++i) {
    QJStrFree(builtin_variables[i].f_name);
    builtin_variables[i] = RVariableRoutine{};
  }
  builtin_numb = 0;
  // The map's keys were the registry's names: it is emptied so no key outlives its text.
  if (g_builtinVarLookup != nullptr) g_builtinVarLookup->Clear();
  globdecl.setLength(0);
}

namespace {
struct ProvidedVariable {
  const char* name;
  TGetVarRoutine getter;
  TSetVarRoutine setter;
};
constexpr int kMaxProvided = MAX_BUILTIN_VARIABLES;
// Holds the caller's name pointers without copying them; lookups compare text, so providing the
// same name again replaces its routines rather than adding a row.
ProvidedVariable s_provided[kMaxProvided];
int s_providedCount = 0;
}  // namespace

void Variable_BuiltIn_Provide(const char* name, TGetVarRoutine getter, TSetVarRoutine setter) {
  for (int i = 0; i < s_providedCount; ++i) {
    if (std::strcmp(s_provided[i].name, name) == 0) {
      s_provided[i].getter = getter;
      s_provided[i].setter = setter;
      return;
    }
  }
  // A new name past the capacity is dropped without any message.
  if (s_providedCount < kMaxProvided) s_provided[s_providedCount++] = {name, getter, setter};
}

void Variable_BuiltIn_ProvideRows(const BuiltinVariableProvision* rows, int count) {
  for (int i = 0; i < count; ++i) Variable_BuiltIn_Provide(rows[i].name, rows[i].getter, rows[i].setter);
}

// On false, *getter and *setter are not written, so callers keep whatever values they held before.
bool Variable_BuiltIn_Provided(const char* name, TGetVarRoutine* getter, TSetVarRoutine* setter) {
  for (int i = 0; i < s_providedCount; ++i) {
    if (std::strcmp(s_provided[i].name, name) == 0) {
      *getter = s_provided[i].getter;
      *setter = s_provided[i].setter;
      return true;
    }
  }
  return false;
}
