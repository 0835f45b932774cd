// Meteorax's compiled-game descriptor. The game's scripts and their references come with the game itself;
// until then the descriptor carries no data image, no variables, no code and empty reference lists.
#include "code/compiled_code.h"
#include "code/stack_trace.h"
#include "runner/game_file.h"

namespace {

SVarRef* g_Vars[] = {nullptr};
SFuncRef* g_Funcs[] = {nullptr};
// The head of the compiled scripts' frame chain.
SQJStackTrace* s_pStart = nullptr;

}  // namespace

void InitLLVM(SLLVMVars* vars) {
  vars->pWAD = nullptr;
  vars->nWADFileLength = 0;
  vars->nGlobalVariables = 0;
  vars->nInstanceVariables = 0;
  vars->nQJCode = 0;
  vars->pVars = g_Vars;
  vars->pFuncs = g_Funcs;
  vars->pZSLFuncs = nullptr;
  vars->ppQJStackTrace = &s_pStart;
}
