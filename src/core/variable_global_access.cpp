// Reads and writes of global variables; the function fallback shared with the scope chain.
#include "code/function_table.h"
#include "core/code_variable.h"
#include "core/variable_access.h"
#include "core/variable_global.h"
#include "core/variable_internal.h"
#include "script/object_base.h"
#include "script/script_ref.h"

void (*g_pBindScriptReference)(QJObjectBase* reference, int scriptNumber) = nullptr;

bool Variable_FunctionReference(const char* name, RValue* out) {
  int index = -1;
  if (!Code_Function_Find(name, &index)) return false;
  FREE_RValue(out);
  QJSetScriptRef(out);
  auto* ref = static_cast<CScriptRef*>(out->pObj);
  // A script's reference runs the script (bound by the code subsystem); a built-in's runs its routine.
  // Extension functions have no routine yet: their reference calls nothing.
  if (index >= FUNCTION_INDEX_SCRIPT && index < FUNCTION_INDEX_SCRIPT_EXECUTE) {
    if (g_pBindScriptReference != nullptr) g_pBindScriptReference(ref, index - FUNCTION_INDEX_SCRIPT);
    return true;
  }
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
