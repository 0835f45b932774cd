// file_find_first / next / close: the names matching a mask in the save area, then in the bundle area.
#include <glob.h>
#include <utf8proc.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "data/file_system_functions.h"
#include "data/load_save.h"

namespace {

// The search state of the whole program: owned names, the current index, and whether a search is active.
struct qjFindData {
  int count = 0;
  int capacity = 0;
  char** names = nullptr;
  int index = 0;
  bool active = false;
};

qjFindData g_find;

void FreeNames() {
  for (int i = 0; i < g_find.count; ++i) MemoryManager::Free(g_find.names[i]);
  MemoryManager::Free(g_find.names);
  g_find = qjFindData{};
}

bool Listed(const char* name) {
  for (int i = 0; i < g_find.count; ++i) {
    if (std::strcmp(g_find.names[i], name) == 0) return true;
  }
  return false;
}

void AddName(const char* name) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || Listed(name)) return;
  if (g_find.count == g_find.capacity) {
    g_find.capacity = g_find.capacity == 0 ? 16 : g_find.capacity * 2;
    MemoryManager_SetLength(&g_find.names, sizeof(char*) * static_cast<size_t>(g_find.capacity), MX_TAG);
  }
  const size_t n = std::strlen(name);
  auto* copy = static_cast<char*>(MemoryManager::Alloc(n + 1, MX_TAG, true));
  std::memcpy(copy, name, n);
  g_find.names[g_find.count++] = copy;
}

// Adds the last component of every match of a mapped mask, in composed (NFC) UTF-8 form.
void AddMatches(const std::string& mask) {
  if (mask.empty()) return;
  glob_t found;
  if (glob(mask.c_str(), 0, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      const char* path = found.gl_pathv[i];
      const char* slash = std::strrchr(path, '/');
      const char* name = slash != nullptr ? slash + 1 : path;
      unsigned char* composed = utf8proc_NFC(reinterpret_cast<const unsigned char*>(name));
      AddName(composed != nullptr ? reinterpret_cast<const char*>(composed) : name);
      std::free(composed);
    }
  }
  globfree(&found);
}

void ReturnCurrent(RValue& result) {
  const bool has = g_find.active && g_find.index < g_find.count;
  QJCreateString(&result, has ? g_find.names[g_find.index] : "");
}

}  // namespace

MX_BUILTIN(F_FileFindFirst) {
  const char* mask = QJGetString(args, 0);
  // The attribute argument is ignored: files and folders alike are listed.
  FreeNames();
  AddMatches(LoadSave::_GetSaveFileName(mask));
  AddMatches(LoadSave::_GetBundleFileName(mask));
  g_find.active = g_find.count > 0;
  ReturnCurrent(result);
}

MX_BUILTIN(F_FileFindNext) {
  if (g_find.active && g_find.index < g_find.count) ++g_find.index;
  ReturnCurrent(result);
}

MX_BUILTIN(F_FileFindClose) { FreeNames(); }

void FINALIZE_FileFind() { FreeNames(); }
