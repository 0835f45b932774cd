// The name of a variable id under a scope code.
#include "code/variable_name_of_id.h"

#include <cstdio>
#include <cstring>

#include "code/script.h"
#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/variable_builtin.h"

namespace {

// Returned for any id without a name, so callers never receive null.
const char kUnknown[] = "<unknown variable>";

const char* LocalName(const CLocalVariableNames* table, int slot) {
  // A missing table, a slot past count or an empty entry gives null, which Variable_GetName_Scope
  // turns into kUnknown.
  if (table == nullptr || slot >= table->count || table->ppNames[slot] == nullptr) return nullptr;
  return table->ppNames[slot];
}

const char* LocalVariableName(const char* functionName, int slot) {
  const CLocalVariableNames* table = Code_Variable_Local_Names_Of(functionName);
  if (table != nullptr) return LocalName(table, slot);
  // Without the script collector there is no fallback to a parent script's table.
  if (!g_fJSGarbageCollection) return nullptr;
  CScript* parent = Script_Find_Parent(functionName);
  const char* parentName = Script_GetName(parent);
  if (parentName == nullptr) return nullptr;
  char scriptName[4096];
  // Under the collector a function without its own table uses its parent script's table, named by
  // prefixing zsl_Script_ to the parent's name; snprintf truncates a name longer than the buffer.
  snprintf(scriptName, sizeof scriptName, "zsl_Script_%s", parentName);
  return LocalName(Code_Variable_Local_Names_Of(scriptName), slot);
}

// Instance names: the table, else the first map element (storage order) whose value is the slot.
const char* InstanceVariableName(int slot) {
  // Checking both count and capacity keeps the index inside the allocated array.
  if (slot < g_VarNamesInstance.m_count && slot < g_VarNamesInstance.m_capacity &&
      g_VarNamesInstance.m_items[slot] != nullptr)
    return g_VarNamesInstance.m_items[slot];
  if (g_instanceVarLookup == nullptr) return nullptr;
  CNameHashMap::Element* elements = g_instanceVarLookup->Elements();
  for (int i = 0; i < g_instanceVarLookup->Size(); ++i)
    if (elements[i].hash != 0 && elements[i].v == slot) return elements[i].k;
  return nullptr;
}

}  // namespace

const char* Variable_GetName_Scope(const char* functionName, int scope, int id) {
  // With the sub-functions option off, every id goes to Variable_GetName whatever the scope.
  if (!g_subFunctionsOption) return Variable_GetName(id);
  // Ids below the user base have no scope-based name.
  if (id < VARIABLE_USER_ID_BASE) return kUnknown;
  int slot = id - VARIABLE_USER_ID_BASE;
  const char* name = nullptr;
  switch (scope) {
    case VARIABLE_TARGET_LOCAL:
    case VARIABLE_TARGET_ENCLOSING_LOCAL:
      name = LocalVariableName(functionName, slot);
      break;
    case VARIABLE_TARGET_GLOBAL:
      // A global slot inside the table can still hold null, which ends as kUnknown.
      if (slot < g_VarNamesGlobal.m_count && slot < g_VarNamesGlobal.m_capacity) name = g_VarNamesGlobal.m_items[slot];
      break;
    case VARIABLE_TARGET_SELF:
    case VARIABLE_TARGET_STACK_OBJECT:
    case VARIABLE_TARGET_SCOPE_CHAIN:
      name = InstanceVariableName(slot);
      break;
    default:
      // A scope code above the user base is an instance id, so the instance names apply; any other
      // code stays unnamed.
      if (scope > VARIABLE_USER_ID_BASE) name = InstanceVariableName(slot);
      break;
  }
  return name != nullptr ? name : kUnknown;
}

const char* Code_Variable_Find_Name(const char* functionName, int scope, int id) {
  if (id < VARIABLE_USER_ID_BASE) return Variable_BuiltIn_Find_Name(id);
  return Variable_GetName_Scope(functionName, scope, id);
}
