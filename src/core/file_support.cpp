/*
 * Creates a directory chain by making each missing parent first, answers file existence through
 * the save and bundle areas, and builds unused temporary file names in a folder taken from
 * tempdir, then TMPDIR, then P_tmpdir. Returned texts are NewTextBlock copies; the shell and
 * temporary-folder lifecycle functions are empty or return fixed results.
 */
#include "core/file_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code/random.h"
#include "core/file_path.h"
#include "core/memory_manager.h"
#include "core/text_block.h"
#include "data/load_save.h"
#include "os/directories.h"

char* tempdir = nullptr;

namespace {

// Trims and splits path in place, so it needs a writable copy; texts under three characters count
// as existing and end the recursion.
bool ForceDirectoriesIn(char* path) {
  ExcludeTrailingPathDelimiter(path);
  if (std::strlen(path) < 3 || DirectoryExists(path)) return true;
  char* parent = ExtractFilePath(path);
  bool result = parent != nullptr && parent[0] != '\0' && ForceDirectoriesIn(parent);
  if (parent != nullptr) MemoryManager::Free(parent);
  // While the path is still missing, mkdir's result decides, so an unmade parent shows up as this
  // mkdir failing; the process umask narrows 0775.
  if (!DirectoryExists(path)) return mkdir(path, 0775) == 0;
  return result;
}

}  // namespace

bool ForceDirectories(char const* path) {
  if (path == nullptr || path[0] == '\0') return false;
  char* copy = NewTextBlock(path, std::strlen(path));
  if (copy == nullptr) return false;
  bool result = ForceDirectoriesIn(copy);
  MemoryManager::Free(copy);
  return result;
}

char const* File_TempFolder() {
  if (tempdir != nullptr) return tempdir;
  char const* env = std::getenv("TMPDIR");
  if (env != nullptr && env[0] != '\0') return env;
  return P_tmpdir;
}

bool FileExists(char const* name) { return LoadSave::SaveFileExists(name) || LoadSave::BundleFileExists(name); }

void DestroyDir(char const* path) { iDeleteDirectory(path); }

char* File_TempDir() { return tempdir != nullptr ? NewTextBlock(tempdir, std::strlen(tempdir)) : nullptr; }

char* File_TempFile(char const* ext) {
  char const* folder = File_TempFolder();
  size_t length = std::strlen(folder);
  // Avoids a doubled slash: "/tmp" gives "/tmp/123.log", and "/tmp/" gives the same.
  char const* separator = length > 0 && folder[length - 1] == '/' ? "" : "/";
  if (ext == nullptr) ext = "";
  // Every one of the 100,000 numbers may be taken: give up after as many draws.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    char name[4096];
    int n = std::snprintf(name, sizeof name, "%s%s%u%s", folder, separator, QJRandom(100000), ext);
    if (n < 0 || static_cast<size_t>(n) >= sizeof name) return nullptr;
    struct stat st;
    // A name is taken only when neither the save and bundle lookup nor a raw stat finds it.
    if (!FileExists(name) && stat(name, &st) != 0) return NewTextBlock(name, static_cast<size_t>(n));
  }
  return nullptr;
}

void File_ShellExecute(char const*, char const*, char const*) {}
bool File_Execute(char const*, char const*, bool) { return false; }
bool CreateTempDir(char const*) { return true; }
void MakeTempDir() {}
void DestroyTempDir() {}
void INITIALIZE_Support_File() {}
void FINALIZE_Support_File() {}
