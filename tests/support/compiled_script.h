#pragma once
// One compiled script for tests: script number 0 named `name`, whose compiled function is `function`, bound
// through a descriptor the caller keeps alive (its table and variables) as the loader binds the game's.
// Returns whether the script loaded and prepared; the caller frees the scripts (Script_Free) afterwards.
#include <cstdint>
#include <string>

#include "code/compiled_code.h"
#include "code/script.h"
#include "runner/load/game_data.h"

inline bool LoadCompiledScript(const char* name, void* function, SZSLFunc* table, SLLVMVars* vars,
                               std::string* entryName) {
  *entryName = std::string("zsl_Script_") + name;
  table[0] = SZSLFunc{entryName->c_str(), function};
  vars->nQJCode = 1;
  vars->pZSLFuncs = table;
  Code_Bind_LLVMVars(vars);
  g_fQJC = true;
  SSubFunction sub[1] = {{name, 0, 0}};
  g_pSubFunctions = sub;
  g_numSubFunctions = 1;
  const uint32_t none = 0;
  const bool loaded = Script_Load(reinterpret_cast<const uint8_t*>(&none), 4, nullptr);
  g_pSubFunctions = nullptr;
  g_numSubFunctions = 0;
  return loaded && Script_Prepare();
}
