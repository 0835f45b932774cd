// File-name texts, the program's launch parameters and environment, running programs, and load_csv.
#include <string>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/environment.h"
#include "core/file_path.h"
#include "core/file_support.h"
#include "core/memory_manager.h"
#include "data/csv_loader.h"
#include "data/file_system_functions.h"
#include "data/load_save.h"
#include "os/launch_arguments.h"

namespace {

// A text argument; "" for a string without text.
const char* ArgText(RValue* args, int i) {
  const char* text = QJGetString(args, i);
  return text != nullptr ? text : "";
}

// Makes the result the string of a memory-manager text (null: "") and frees the text.
void ReturnText(RValue& result, char* text) {
  QJCreateString(&result, text != nullptr ? text : "");
  MemoryManager::Free(text);
}

// The folder part of a name; for a name without one, the folder of the file it names in the save area (when
// it exists there) or the bundle area (when it exists there); else "". A new memory-manager text.
char* FolderOf(const char* name) {
  char* path = ExtractFilePath(name);
  if (path != nullptr && path[0] != 0) return path;
  std::string mapped;
  if (LoadSave::SaveFileExists(name)) {
    mapped = LoadSave::_GetSaveFileName(name);
  } else if (LoadSave::BundleFileExists(name)) {
    mapped = LoadSave::_GetBundleFileName(name);
  }
  if (mapped.empty()) return path;
  MemoryManager::Free(path);
  return ExtractFilePath(mapped.c_str());
}

// The name argument of filename_path and filename_dir; a missing one is fatal.
const char* RequiredName(int argc, RValue* args, const char* function) {
  const char* name = argc >= 1 ? QJGetString(args, 0) : nullptr;
  if (name == nullptr) QJError("null string passed to %s", function);
  return name;
}

void CannotExecute(RValue& result, const char* program) {
  dbg_csol->Output("Cannot execute %s\n", program != nullptr ? program : "");
  Result_SetReal(result, -1);
}

}  // namespace

MX_BUILTIN(F_FilenameName) { ReturnText(result, ExtractFileName(QJGetString(args, 0))); }

MX_BUILTIN(F_FilenamePath) {
  const char* name = RequiredName(argc, args, "filename_path");
  if (name == nullptr) return;
  char* folder = FolderOf(name);
  std::string text = folder != nullptr ? folder : "";
  MemoryManager::Free(folder);
  if (!text.empty()) text += "/";
  QJCreateString(&result, text.c_str());
}

MX_BUILTIN(F_FilenameDir) {
  const char* name = RequiredName(argc, args, "filename_dir");
  if (name == nullptr) return;
  char* folder = FolderOf(name);
  if (folder != nullptr) ExcludeTrailingPathDelimiter(folder);
  ReturnText(result, folder);
}

MX_BUILTIN(F_FilenameDrive) { ReturnText(result, ExtractFileDrive(QJGetString(args, 0))); }

MX_BUILTIN(F_FilenameExt) { ReturnText(result, ExtractFileExt(QJGetString(args, 0))); }

MX_BUILTIN(F_FilenameChangeExt) {
  const std::string name = ArgText(args, 0);
  const std::string ext = ArgText(args, 1);
  const size_t dot = name.rfind('.');
  std::string text;
  if (dot != std::string::npos) {
    text = name.substr(0, dot) + ext;
  } else {
    text = name + (!ext.empty() && ext[0] != '.' ? "." : "") + ext;
  }
  QJCreateString(&result, text.c_str());
}

MX_BUILTIN(F_ExecuteProgram) {
  const char* program = QJGetString(args, 0);
  const char* arguments = QJGetString(args, 1);
  const bool wait = QJGetBool(args, 2);
  if (File_Execute(program, arguments, wait)) {
    Result_SetReal(result, 0);
    return;
  }
  CannotExecute(result, program);
}

MX_BUILTIN(F_ExecuteShell) {
  if (KindOf(&args[0]) != VALUE_STRING) {
    Result_SetReal(result, 0);
    return;
  }
  const char* program = QJGetString(args, 0);
  const char* arguments = QJGetString(args, 1);
  // This platform cannot run programs: the hook does nothing and the call fails.
  File_ShellExecute(program, arguments, nullptr);
  CannotExecute(result, program);
}

MX_BUILTIN(F_ParameterCount) { Result_SetReal(result, g_nArgC); }

MX_BUILTIN(F_ParameterString) {
  const int n = QJGetInt32(args, 0);
  const bool inside = n >= 0 && n < g_nArgC && g_pArgV != nullptr && g_pArgV[n] != nullptr;
  QJCreateString(&result, inside ? g_pArgV[n] : "");
}

MX_BUILTIN(F_EnvironmentGetVariable) {
  std::string name = ArgText(args, 0);
  ReturnText(result, EnvironmentGetVariable(name.data()));
}

MX_BUILTIN(F_LoadCSV) {
  Result_SetReal(result, -1);
  if (KindOf(&args[0]) != VALUE_STRING) {
    Error_Show_Action("load_csv - parameter should be a filename", false);
    return;
  }
  Result_SetReal(result, LoadCSV(QJGetString(args, 0)));
}
