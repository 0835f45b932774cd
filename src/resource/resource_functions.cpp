#include "resource/resource_functions.h"

#include "code/script_functions.h"
#include "runner/object_functions.h"

void InitResourceFunctions() {
  for (const BuiltinRegistration& row : g_ScriptFunctionRows)
    Function_Add(row.name, row.routine, row.argc, row.flag);
  Object_RegisterFunctions();
}
