/*
 * Implements the four script built-ins: script_exists, script_get_name, script_get_text and
 * script_execute. script_execute either calls a callable object directly or runs a numbered
 * script. For a numbered script it copies the arguments into local cells, runs the script through
 * Script_Perform with g_ArgumentCount swapped, and then reports any error raised during that run.
 */
#include "code/script_functions.h"

#include "code/code.h"
#include "core/context_stack.h"
#include "code/error.h"
#include "code/script.h"
#include "code/vm.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "script/js_call.h"

const BuiltinRegistration g_ScriptFunctionRows[4] = {
    {"script_exists", F_ScriptExists, 1, false},
    {"script_get_name", F_ScriptGetName, 1, false},
    {"script_get_text", F_ScriptGetText, 1, false},
    {"script_execute", F_ScriptExecute, -1, false},
};

MX_BUILTIN(F_ScriptExists) {
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.val = argc > 0 && Script_Exists(QJGetInt32(args, 0)) ? 1.0 : 0.0;
}

MX_BUILTIN(F_ScriptGetName) { QJCreateString(&result, Script_Name(argc > 0 ? QJGetInt32(args, 0) : -1)); }

MX_BUILTIN(F_ScriptGetText) {
  CScript* script = Script_Data(argc > 0 ? QJGetInt32(args, 0) : -1);
  if (script == nullptr) {
    QJCreateString(&result, static_cast<const char*>(nullptr));
    return;
  }
  char* text = script->GetText();
  QJCreateString(&result, text);
  MemoryManager::Free(text);
}

MX_BUILTIN(F_ScriptExecute) {
  // With garbage collection on, a callable object in argument 0 is called with the remaining
  // arguments, skipping the script table.
  if (argc > 0 && g_fJSGarbageCollection && KindOf(&args[0]) == VALUE_OBJECT && JS_IsCallable(args[0])) {
    Call_RValue(AsObject(self), &result, &args[0], argc - 1, args + 1);
    return;
  }
  const int n = argc > 0 ? QJGetInt32(args, 0) : -1;
  if (!Script_Exists(n)) {
    Error_Show_Action("Trying to execute non-existing script.", false);
    return;
  }
  int count = argc - 1;
  // Extra arguments are dropped: with 20 arguments, count starts at 19 and is cut to 15.
  if (count > SCRIPT_EXECUTE_MAX_ARGUMENTS) count = SCRIPT_EXECUTE_MAX_ARGUMENTS;
  RValue cells[SCRIPT_EXECUTE_MAX_ARGUMENTS] = {};
  // Script_Perform consumes its argument cells, so copies are passed and the caller's args stay
  // intact.
  for (int i = 0; i < count; ++i) COPY_RValue(&cells[i], &args[i + 1]);
  RValue local{};
  local.kind = VALUE_UNDEFINED;
  DynamicArrayOfRValue arguments{count, cells};
  // Restored after the run so an enclosing script sees its own argument count again.
  const int savedCount = g_ArgumentCount;
  g_ArgumentCount = count;
  Code_Error_Occured = false;  // only an error of this run is reported below
  Script_Perform(n, self, other, count, &local, &arguments);
  g_ArgumentCount = savedCount;
  if (Code_Error_Occured)
    Error_Show_Action(Code_Error_String != nullptr ? Code_Error_String->get() : "", false);
  COPY_RValue(&result, &local);
  FREE_RValue(&local);
  for (int i = 0; i < count; ++i) FREE_RValue(&cells[i]);
}
