/*
 * Supplies the two path-valued built-in variables: each getter writes its directory with a
 * trailing slash into `out`, and Host_ProvideBuiltinVariables registers both getters under their
 * script names.
 */
#include "host/builtin_paths.h"

#include "core/file_path.h"
#include "core/memory_manager.h"
#include "core/variable_builtin.h"
#include "core/variable_builtin_catalogue.h"
#include "core/file_roots.h"
#include "os/executable.h"

MX_GETVAR(GV_WorkingDirectory) {
  (void)self, (void)arrayIndex;
  CreateDirectoryWithTrailingSlash(out, g_pWorkingDirectory);
  return true;
}
MX_GETVAR(GV_ProgramDirectory) {
  (void)self, (void)arrayIndex;
  // The folder text from ExtractFilePath is freed here once CreateDirectoryWithTrailingSlash has
  // used it.
  char* folder = ExtractFilePath(GetExeName());
  CreateDirectoryWithTrailingSlash(out, folder);
  MemoryManager::Free(folder);
  return true;
}

void Host_ProvideBuiltinVariables() {
  Variable_BuiltIn_Provide("working_directory", GV_WorkingDirectory, nullptr);
  Variable_BuiltIn_Provide("program_directory", GV_ProgramDirectory, nullptr);
}
