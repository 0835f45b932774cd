/*
 * Keeps a growable array of built-in entries, appended by Function_Add and found by name. It maps
 * any function name to one index space: scripts from FUNCTION_INDEX_SCRIPT, script_execute at
 * FUNCTION_INDEX_SCRIPT_EXECUTE, extensions from FUNCTION_INDEX_EXTENSION, and built-ins at their
 * array index. Function_GetArguments and Code_Function_GET_the_function decode such indices, and
 * FINALIZE_Code_Function releases the array.
 */
#include "code/function_table.h"

#include <cstring>

#include "code/function_reference.h"
#include "code/script.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "resource/extension.h"

static_assert(FUNCTION_INDEX_SCRIPT == 100000 && FUNCTION_INDEX_SCRIPT_EXECUTE == 499999 &&
              FUNCTION_INDEX_EXTENSION == 500000);

BuiltinFunctionEntry* the_functions = nullptr;
int32_t the_numb = 0;
int32_t g_CurrentMaxLength = 0;
bool g_fQJC = false;

namespace {
// Names the variable system cannot find read as references to the functions of this table; registering the
// answer with the table's definition gives it to every program and test that can register a function.
[[maybe_unused]] const bool kFunctionReferenceRegistered = (g_pFunctionReference = Code_FunctionReference, true);
}  // namespace

void Function_Add(const char* name, BuiltinRoutine routine, int argc, bool flag) {
  // Capacity starts at zero, so the first add allocates; it grows by FUNCTION_TABLE_GROWTH entries
  // each time the count reaches it.
  if (the_numb >= g_CurrentMaxLength) {
    g_CurrentMaxLength += FUNCTION_TABLE_GROWTH;
    MemoryManager_SetLength(&the_functions, sizeof(BuiltinFunctionEntry) * g_CurrentMaxLength, MX_TAG);
  }
  BuiltinFunctionEntry& entry = the_functions[the_numb++];
  std::memset(entry.name, 0, sizeof(entry.name));
  // Longer names are cut to fit, and the zeroed field keeps them terminated. Duplicates are kept,
  // and lookups find the first.
  if (name != nullptr) std::strncpy(entry.name, name, sizeof(entry.name) - 1);
  entry.routine = routine;
  entry.argc = argc;
  entry.flag = flag ? 1 : 0;
  entry.unused = -1;
}

// The first entry whose name equals `name`, -1 when none.
static int FindBuiltin(const char* name) {
  for (int i = 0; i < the_numb; ++i) {
    if (std::strcmp(the_functions[i].name, name) == 0) return i;
  }
  return -1;
}

void Function_Replace(const char* name, BuiltinRoutine routine) {
  if (name == nullptr) return;
  const int i = FindBuiltin(name);
  if (i >= 0) the_functions[i].routine = routine;
}

bool Code_Function_Find(const char* name, int* index) {
  *index = -1;
  if (name == nullptr || name[0] == '\0') return false;
  // Scripts win over extensions, and both win over built-ins, so a script named like a built-in
  // shadows it. Under g_fQJC, script_execute is looked up among the built-ins.
  const int script = Script_Find(name);
  if (script >= 0) {
    *index = FUNCTION_INDEX_SCRIPT + script;
    return true;
  }
  const int extension = Extension_Function_GetId(name);
  if (extension >= 0) {
    *index = FUNCTION_INDEX_EXTENSION + extension;
    return true;
  }
  if (!g_fQJC && std::strcmp(name, "script_execute") == 0) {
    *index = FUNCTION_INDEX_SCRIPT_EXECUTE;
    return true;
  }
  *index = FindBuiltin(name);
  return *index >= 0;
}

void Code_Function_GET_the_function(int index, const char** name, BuiltinRoutine* routine, int* argc,
                                    int* flag) {
  // An index outside the table, such as an extension's, leaves the outputs untouched, so callers
  // preset them.
  if (index < 0 || index >= the_numb) return;
  const BuiltinFunctionEntry& entry = the_functions[index];
  *name = entry.name;
  *routine = entry.routine;
  *argc = entry.argc;
  *flag = entry.flag;
}

int32_t Function_GetArguments(int index) {
  // For example, 500002 gives extension 2's count, 100005 or 499999 gives -1, and a built-in index
  // past the table gives -100.
  if (index >= FUNCTION_INDEX_EXTENSION) return Extension_Function_GetArguments(index - FUNCTION_INDEX_EXTENSION);
  if (index >= FUNCTION_INDEX_SCRIPT) return -1;
  if (index < 0 || index >= the_numb) return -100;
  return the_functions[index].argc;
}

void FINALIZE_Code_Function() {
  MemoryManager::Free(the_functions);
  the_functions = nullptr;
  the_numb = 0;
  g_CurrentMaxLength = 0;
}
