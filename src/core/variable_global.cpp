// The global variables object, global reads and writes, declared globals and shutdown.
#include "core/variable_global.h"

#include "code/function_table.h"
#include "core/code_variable.h"
#include "core/variable_access.h"
#include "core/variable_builtin.h"
#include "core/variable_internal.h"
#include "script/object_base.h"
#include "script/script_ref.h"

QJObjectBase* g_pGlobal = nullptr;
QJObjectBase* g_pScopeHead = nullptr;
cARRAY_STRUCTURE<bool> globdecl;

bool Variable_FunctionReference(const char* name, RValue* out) {
  int index = -1;
  if (!Code_Function_Find(name, &index)) return false;
  FREE_RValue(out);
  QJSetScriptRef(out);
  auto* ref = static_cast<CScriptRef*>(out->pObj);
  // Built-ins hand out their routine; scripts and extension functions are bound by their own modules.
  const char* functionName = nullptr;
  BuiltinRoutine routine = nullptr;
  int argc = 0;
  int flag = 0;
  Code_Function_GET_the_function(index, &functionName, &routine, &argc, &flag);
  ref->m_nativeFunction = routine;
  return true;
}

bool Variable_Global_GetVar(int id, int arrayIndex, RValue* out) {
  if (g_pGlobal == nullptr || g_pGlobal->m_numSlots == 0 || id < VARIABLE_USER_ID_BASE) return false;
  bool result = GET_RValue(out, Variable_SlotCell(g_pGlobal, id - VARIABLE_USER_ID_BASE), arrayIndex);
  if (KindOf(out) != VALUE_UNSET) return result;
  if (Variable_FunctionReference(Code_Variable_Find_Name(nullptr, VARIABLE_TARGET_GLOBAL, id), out)) return true;
  return result;
}

bool Variable_Global_SetVar(int id, int arrayIndex, RValue* value) {
  if (g_pGlobal == nullptr || id < VARIABLE_USER_ID_BASE) return false;
  ContextStackScope context(g_pGlobal);
  if (g_pGlobal->m_numSlots != 0)
    Variable_AssignCell(Variable_SlotCell(g_pGlobal, id - VARIABLE_USER_ID_BASE), value, arrayIndex);
  return true;
}

void Variable_Global_Init() {
  globdecl.setLength(0);
  globdecl.setLength(GLOBAL_DECLARATION_START);
}

void Variable_Global_Declare(int id) {
  if (id < VARIABLE_USER_ID_BASE) return;
  int slot = id - VARIABLE_USER_ID_BASE;
  if (slot >= globdecl.length) {
    int length = globdecl.length;
    while (length <= slot) length += GLOBAL_DECLARATION_STEP;
    globdecl.setLength(length);
  }
  globdecl.items[slot] = true;
}

bool Variable_Global_Declared(int id) {
  if (id < VARIABLE_USER_ID_BASE) return false;
  int slot = id - VARIABLE_USER_ID_BASE;
  return slot < globdecl.length && globdecl.items[slot];
}

void FINALIZE_Variable_Main() {
  for (int i = 0; i < MAX_BUILTIN_VARIABLES; ++i) {
    QJStrFree(builtin_variables[i].f_name);
    builtin_variables[i] = RVariableRoutine{};
  }
  builtin_numb = 0;
  // The map's keys were the registry's names: it is emptied so no key outlives its text.
  if (g_builtinVarLookup != nullptr) g_builtinVarLookup->Clear();
  globdecl.setLength(0);
}
