#include "code/code_module.h"

#include "code/code.h"
#include "code/constant.h"
#include "code/error.h"
#include "code/function_table.h"
#include "code/js_startup.h"
#include "code/math_functions.h"
#include "code/script.h"

namespace {

void Quit() {
  FINALIZE_Code_Constant();
  FINALIZE_Code_Function();
  FINALIZE_Code_Main();
  FINALIZE_Script_Main();
}

// The code entries a load or a test made, the function table, the compiled-game switch and the error state.
void Reset() {
  Code_FreeEntries();
  g_fQJC = false;
  FINALIZE_Code_Function();
  INITIALIZE_Code_Error();
}

constexpr BuiltinFamily kFamilies[] = {{"Math..", InitMathFunctions}};
constexpr ChunkReaderRow kReaders[] = {{"SCPT", ReadChunk<Script_Load>}};
constexpr ResourceKind kKinds[] = {
    {"script", Script_Number, Script_Find, Script_Name, Script_Exists, nullptr, nullptr, eJSRes_Script},
};

}  // namespace

ModuleRecord const g_CodeModule = {"code", INITIALIZE_Code_Constant, Reset, Quit, kFamilies, kReaders, kKinds};
