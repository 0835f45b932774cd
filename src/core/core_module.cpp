#include "core/core_module.h"

#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/file_support.h"
#include "core/variable_builtin_catalogue.h"
#include "core/variable_global.h"

namespace {

void Init() {
  INITIALIZE_Support_File();
  INITIALIZE_Variable_BuiltIn();
}

void Quit() {
  FINALIZE_Code_Variable();
  FINALIZE_Support_File();
  FINALIZE_Variable_Main();
}

// The variable names and counts a load registers, and the collector switch a header sets.
void Reset() {
  g_fJSGarbageCollection = false;
  g_subFunctionsOption = false;
  g_nGlobalVariables = g_nInstanceVariables = g_nLocalVariables = 0;
  FINALIZE_Code_Variable();
}

}  // namespace

ModuleRecord const g_CoreModule = {"core", Init, Reset, Quit, {}, {}, {}};
