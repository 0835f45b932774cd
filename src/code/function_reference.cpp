#include "code/function_reference.h"

#include "code/function_table.h"
#include "core/variable_global.h"
#include "script/script_ref.h"

bool Code_FunctionReference(const char* name, RValue* out) {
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
