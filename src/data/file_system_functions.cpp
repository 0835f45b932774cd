// Whole files and folders: existence, deletion, renaming, copying, folder creation and removal.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/file_support.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
#include "core/safe_file_writer.h"
#include "data/file_system_functions.h"
#include "data/load_save.h"
#include "core/file_roots.h"
#include "os/directories.h"

namespace {

// Whether `path` names the save area's own root ("", "." and "./" map there): removing it would delete every
// saved file of the game at once.
bool IsSaveRoot(std::string path) {
  std::string root = sysGetSavePrePend();
  while (path.size() > 1 && (path.back() == '/' || path.back() == '.')) {
    if (path.back() == '.' && path[path.size() - 2] != '/') break;
    path.pop_back();
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return path == root;
}

// The name mapped into the save area when the file exists there, else into the bundle area when it exists
// there, else "".
std::string ExistingPath(const char* name) {
  if (LoadSave::SaveFileExists(name)) return LoadSave::_GetSaveFileName(name);
  if (LoadSave::BundleFileExists(name)) return LoadSave::_GetBundleFileName(name);
  return std::string();
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Copies the open source into the destination path in pieces, through the safe writer.
bool CopyStream(std::FILE* source, const std::string& destination) {
  SafeFileWriter writer;
  return writer.Begin(destination.c_str()) && writer.CopyFrom(source) && writer.Commit();
}

}  // namespace

MX_BUILTIN(F_FileExists) {
  const char* name = QJGetString(args, 0);
  Result_SetReal(result, LoadSave::SaveFileExists(name) || LoadSave::BundleFileExists(name) ? 1 : 0);
}

MX_BUILTIN(F_FileDelete) {
  const char* name = QJGetString(args, 0);
  // Bundle files are never deleted.
  Result_SetReal(result, LoadSave::SaveFileExists(name) && LoadSave::RemoveSaveFile(name) ? 1 : 0);
}

MX_BUILTIN(F_FileRename) {
  const char* from = QJGetString(args, 0);
  const char* to = QJGetString(args, 1);
  if (!LoadSave::SaveFileExists(from)) return;
  const std::string source = LoadSave::_GetSaveFileName(from);
  const std::string destination = LoadSave::_GetSaveFileName(to);
  Result_SetReal(result, !destination.empty() && std::rename(source.c_str(), destination.c_str()) == 0 ? 1 : 0);
}

MX_BUILTIN(F_FileCopy) {
  const char* from = QJGetString(args, 0);
  const char* to = QJGetString(args, 1);
  Result_SetReal(result, -1);
  const std::string source = ExistingPath(from);
  std::FILE* in = source.empty() ? nullptr : std::fopen(source.c_str(), "rb");
  char* whole = nullptr;
  int length = 0;
  if (in == nullptr) {
    whole = LoadSave::ReadBundleFile(from, &length);
    if (whole == nullptr) {
      dbg_csol->Output("Unable to open source file %s\n", from != nullptr ? from : "");
      return;
    }
  }
  const std::string destination = LoadSave::_GetSaveFileName(to);
  bool copied = false;
  if (!destination.empty()) {
    EnsureDirectoryIsCreated(destination.c_str());
    if (in != nullptr && SameFile(source, destination)) {
      // Opening the destination for writing would empty the source: the file already holds the data.
      copied = true;
    } else if (in != nullptr) {
      copied = CopyStream(in, destination);
    } else {
      copied = LoadSave::_WriteFile(destination.c_str(), whole, length);
    }
  }
  if (in != nullptr) std::fclose(in);
  MemoryManager::Free(whole);
  if (!copied) {
    dbg_csol->Output("Unable to open destination file %s\n", to != nullptr ? to : "");
    return;
  }
  Result_SetReal(result, 0);
}

MX_BUILTIN(F_DirectoryExists) {
  const char* name = QJGetString(args, 0);
  const bool found = DirectoryExists(LoadSave::_GetSaveFileName(name).c_str()) ||
                     DirectoryExists(LoadSave::_GetBundleFileName(name).c_str());
  Result_SetReal(result, found ? 1 : 0);
}

MX_BUILTIN(F_DirectoryCreate) {
  const std::string path = LoadSave::_GetSaveFileName(QJGetString(args, 0));
  // The name may be a file the player chose (on the save whitelist): no folder is made in its place, nor the
  // missing folders on its way, which lie outside the save area.
  Result_SetReal(result,
                 !path.empty() && PathGate_MayMakeFolder(path) && ForceDirectories(path.c_str()) ? 1 : 0);
}

MX_BUILTIN(F_DirectoryDelete) {
  const std::string path = LoadSave::_GetSaveFileName(QJGetString(args, 0));
  // A refused name is "": nothing is removed (never the process directory). Neither is the save area itself.
  if (!path.empty() && !IsSaveRoot(path)) DestroyDir(path.c_str());
}

MX_BUILTIN(F_FileAttributes) {
  QJGetString(args, 0);
  Result_SetReal(result, 0);
}
