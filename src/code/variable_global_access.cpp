// Reads and writes of global variables; the function fallback shared with the scope chain.
#include "code/variable_access.h"
#include "code/variable_internal.h"
#include "code/variable_name_of_id.h"
#include "core/code_variable.h"
#include "core/variable_global.h"
#include "script/object_base.h"

// Reads and writes user globals in the global object's slots. An unset global is retried as a
// function reference looked up by its global-scope name through the g_pFunctionReference hook.
// Both hooks start null, and while g_pFunctionReference is null the fallback never produces a
// value.
void (*g_pBindScriptReference)(QJObjectBase* reference, int scriptNumber) = nullptr;
bool (*g_pFunctionReference)(const char* name, RValue* out) = nullptr;

bool Variable_FunctionReference(const char* name, RValue* out) {
  return g_pFunctionReference != nullptr && g_pFunctionReference(name, out);
}

bool Variable_Global_GetVar(int id, int arrayIndex, RValue* out) {
  if (g_pGlobal == nullptr || g_pGlobal->m_numSlots == 0 || id < VARIABLE_USER_ID_BASE) return false;
  // The slot read goes first; only an unset outcome tries the function name, and any other value
  // stands as read.
  bool result = GET_RValue(out, Variable_SlotCell(g_pGlobal, id - VARIABLE_USER_ID_BASE), arrayIndex);
  if (KindOf(out) != VALUE_UNSET) return result;
  // When no function matches, out stays unset and GET_RValue's result is returned.
  if (Variable_FunctionReference(Code_Variable_Find_Name(nullptr, VARIABLE_TARGET_GLOBAL, id), out)) return true;
  return result;
}

bool Variable_Global_SetVar(int id, int arrayIndex, RValue* value) {
  if (g_pGlobal == nullptr || id < VARIABLE_USER_ID_BASE) return false;
  ContextStackScope context(g_pGlobal);
  // As with instances, a global object without slots stores nothing but still answers true.
  if (g_pGlobal->m_numSlots != 0)
    Variable_AssignCell(Variable_SlotCell(g_pGlobal, id - VARIABLE_USER_ID_BASE), value, arrayIndex);
  return true;
}
