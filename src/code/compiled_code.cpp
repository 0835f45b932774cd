/*
 * Links game code compiled ahead of time to the runtime. Code_Bind_LLVMVars keeps the compiled
 * game's descriptor and stack-trace head, then writes a runtime id or index into each of its
 * variable and function reference records. Code_CompiledEntry then hands out the compiled function
 * for a code index from that descriptor. The three QJZSL call entry points route calls from
 * compiled code by index range: to a built-in, to a script's compiled function, or to an extension
 * function. Any index outside its range, or without a routine, raises QJError through UnboundCall
 * and leaves the result as passed.
 */
#include "code/compiled_code.h"

#include <alloca.h>

#include <cstring>

#include "code/error.h"
#include "code/function_table.h"
#include "code/qjrvalue.h"
#include "code/script.h"
#include "code/stack_trace.h"
#include "core/argument_getters.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "resource/extension.h"

SLLVMVars* g_pLLVMVars = nullptr;

SZSLFunc* Code_CompiledEntry(int codeIndex) {
  // Null when nothing is bound or the descriptor has no table. With nQJCode 10, index 10 is
  // already outside.
  if (g_pLLVMVars == nullptr || g_pLLVMVars->pZSLFuncs == nullptr) return nullptr;
  if (codeIndex < 0 || codeIndex >= g_pLLVMVars->nQJCode) return nullptr;
  return &g_pLLVMVars->pZSLFuncs[codeIndex];
}

void Code_Bind_LLVMVars(SLLVMVars* vars) {
  g_pLLVMVars = vars;
  // Unbinding with null also clears the stack-trace head, so the two never refer to different
  // descriptors.
  g_ppQJStackTrace = vars != nullptr ? vars->ppQJStackTrace : nullptr;
  if (vars == nullptr) return;
  // Each list ends at its first null slot, and a null list is skipped. A reference with a null
  // name gets -1 without a lookup.
  for (SVarRef** ref = vars->pVars; ref != nullptr && *ref != nullptr; ++ref)
    (*ref)->id = (*ref)->name != nullptr ? Code_Variable_Find((*ref)->name) : -1;
  for (SFuncRef** ref = vars->pFuncs; ref != nullptr && *ref != nullptr; ++ref) {
    // Starts at -1, so the reference stays -1 if Code_Function_Find leaves it untouched. That
    // value triggers the console message below.
    int index = -1;
    Code_Function_Find((*ref)->name, &index);
    (*ref)->index = index;
    if (index < 0) dbg_csol->Output("function %s not found\n", (*ref)->name != nullptr ? (*ref)->name : "");
  }
}

namespace {

void UnboundCall(int index) { QJError("call to unbound function (index %d)", index); }

}  // namespace

QJRValue& QJZSL_CallLegacyFunction(CInstance* self, CInstance* other, QJRValue& result, int argc, int index,
                                   QJRValue** args) {
  // A valid index must lie inside the_functions and have a routine.
  if (index < 0 || index >= the_numb || the_functions[index].routine == nullptr) {
    UnboundCall(index);
    return result;
  }
  if (argc < 0) argc = 0;
  // Borrowed bit copies on the stack: the built-in must not release them.
  auto* cells = static_cast<RValue*>(alloca(sizeof(RValue) * (argc > 0 ? argc : 1)));
  for (int i = 0; i < argc; ++i) memcpy(&cells[i], args[i], sizeof(RValue));
  // The old result is released before the routine writes into it.
  FREE_RValue(&result);
  result.kind = VALUE_UNDEFINED;
  // Restoring the previous entry afterwards lets an enclosing built-in see its own entry again
  // once this nested call returns.
  BuiltinFunctionEntry* saved = g_pFunction;
  g_pFunction = &the_functions[index];
  the_functions[index].routine(result, self, other, argc, cells);
  g_pFunction = saved;
  return result;
}

QJRValue& QJZSL_CallScriptFunction(CInstance* self, CInstance* other, QJRValue& result, int argc, int index,
                                   QJRValue** args) {
  // The range is half-open. The script number is index - FUNCTION_INDEX_SCRIPT, so index
  // FUNCTION_INDEX_SCRIPT is script 0.
  if (index < FUNCTION_INDEX_SCRIPT || index >= FUNCTION_INDEX_SCRIPT_EXECUTE) {
    UnboundCall(index);
    return result;
  }
  CScript* script = Script_Data(index - FUNCTION_INDEX_SCRIPT);
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.val = 0.0;
  // A script with a negative index, or without a compiled function, leaves the result at real 0.0.
  if (script != nullptr && script->m_index >= 0 && script->m_pCompiledEntry != nullptr &&
      script->m_pCompiledEntry->function != nullptr)
    reinterpret_cast<ZSLScriptFunction>(script->m_pCompiledEntry->function)(self, other, result,
                                                                            argc < 0 ? 0 : argc, args);
  return result;
}

QJRValue& QJZSL_CallExtensionFunction(CInstance* self, CInstance* other, QJRValue& result, int argc,
                                      int index, QJRValue** args) {
  (void)self;
  (void)other;
  const int id = index - FUNCTION_INDEX_EXTENSION;
  // The id is formed first and then checked against both ends. A null callkind table rejects every
  // index.
  if (index < FUNCTION_INDEX_EXTENSION || id >= g_ExtensionCallCount || callkind == nullptr) {
    UnboundCall(index);
    return result;
  }
  if (argc < 0) argc = 0;
  // Unlike the built-in path, these are real copies on the heap, because COPY_RValue takes
  // references that the loop further down must release.
  auto* cells =
      static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * (argc > 0 ? argc : 1), MX_TAG, true));
  for (int i = 0; i < argc; ++i) COPY_RValue(&cells[i], args[i]);
  switch (callkind[id]) {
    case EXTENSION_CALL_NATIVE:
      // A missing calllist passes -1 as the native target.
      DLL_Call(calllist != nullptr ? calllist[id] : -1, argc, cells, &result);
      break;
    case EXTENSION_CALL_SCRIPT:
      Ext_Call(index, argc, cells, &result);
      break;
    // Any other call kind leaves the result untouched, but the copies are still released.
    default:
      break;
  }
  for (int i = 0; i < argc; ++i) FREE_RValue(&cells[i]);
  MemoryManager::Free(cells);
  return result;
}
