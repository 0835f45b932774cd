#pragma once
// The interface of game code compiled ahead of time into the program: its descriptor, the reference records
// it binds by name at load, and the three call entry points for built-ins, scripts and extension functions.
#include <cstddef>
#include <cstdint>

class CInstance;
struct QJRValue;
struct SQJStackTrace;

// A variable reference of the compiled code (g_VAR_<name>): name, then the variable id (-1 until bound).
struct SVarRef {
  const char* name;
  int32_t id;
};
// A function reference of the compiled code (g_FUNC_<name>): name, then the function index.
struct SFuncRef {
  const char* name;
  int32_t index;
};
static_assert(sizeof(SVarRef) == 16 && offsetof(SVarRef, id) == 8);
static_assert(sizeof(SFuncRef) == 16 && offsetof(SFuncRef, index) == 8);

// Event code takes (self, other); script code also takes the result, the argument count and the arguments.
using ZSLEventFunction = void (*)(CInstance* self, CInstance* other);
using ZSLScriptFunction = QJRValue& (*)(CInstance* self, CInstance* other, QJRValue& result, int argc,
                                        QJRValue** args);

// One entry of the compiled-function table (g_ZSLFuncs) per code index: the code's name and its function.
struct SZSLFunc {
  const char* name;
  void* function;
};
static_assert(sizeof(SZSLFunc) == 16 && offsetof(SZSLFunc, function) == 8);

// The compiled game's descriptor, filled by its InitLLVM.
struct SLLVMVars {
  void* pWAD;  // a game data image linked into the program, or null
  int32_t nWADFileLength;
  int32_t nGlobalVariables;
  int32_t nInstanceVariables;
  int32_t nQJCode;                 // entries of pZSLFuncs
  SVarRef** pVars;                 // g_Vars: null-terminated
  SFuncRef** pFuncs;               // g_Funcs: null-terminated
  SZSLFunc* pZSLFuncs;             // g_ZSLFuncs: one entry per code index
  SQJStackTrace** ppQJStackTrace;  // the head of the script-frame chain
};

// The descriptor the program runs with (null without compiled code).
extern SLLVMVars* g_pLLVMVars;

// The compiled-function table entry of a code index; null without a descriptor or outside its table.
SZSLFunc* Code_CompiledEntry(int codeIndex);

// Keeps the descriptor and its stack-trace head, then binds every function reference to its index
// (Code_Function_Find; -1 when unknown, written to the debug console as "function %s not found\n") and every
// variable reference to its id (Code_Variable_Find; -1 when unknown).
void Code_Bind_LLVMVars(SLLVMVars* vars);

// Built-in `index`: arguments bit-copied (borrowed), result released to undefined first, g_pFunction saved
// and restored around the call.
QJRValue& QJZSL_CallLegacyFunction(CInstance* self, CInstance* other, QJRValue& result, int argc, int index,
                                   QJRValue** args);
// Script `index` - 100000: the result becomes real 0.0, then the script's compiled function runs when it has
// one.
QJRValue& QJZSL_CallScriptFunction(CInstance* self, CInstance* other, QJRValue& result, int argc, int index,
                                   QJRValue** args);
// Extension function `index` - 500000: arguments copied by the copy rule for the call and released after it.
QJRValue& QJZSL_CallExtensionFunction(CInstance* self, CInstance* other, QJRValue& result, int argc,
                                      int index, QJRValue** args);
