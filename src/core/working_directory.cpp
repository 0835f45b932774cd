/*
 * Works out the working directory from the game file's path, and turns a path into a string value
 * that ends in a separator. SetWorkingDirectory fills g_pWorkingDirectory only on its first call;
 * later calls keep that result. The directory banner is printed only when the path contains a
 * separator.
 */
#include <cstring>

#include "core/builtin_variable_value.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/variable_builtin_catalogue.h"
#include "runner/game_flags.h"

char* g_pWorkingDirectory = nullptr;

void CreateDirectoryWithTrailingSlash(RValue* result, char const* path) {
  size_t n = path != nullptr ? std::strlen(path) : 0;
  // A null or empty path, or one that already ends in '/' or '\', is passed on unchanged.
  if (n == 0 || path[n - 1] == '/' || path[n - 1] == '\\') {
    SetStringResult(result, path);
    return;
  }
  // Two extra bytes make room for the appended '/' and the terminator, e.g. "saves" becomes
  // "saves/".
  char* block = static_cast<char*>(MemoryManager::Alloc(n + 2, MX_TAG, false));
  std::memcpy(block, path, n);
  block[n] = '/';
  block[n + 1] = '\0';
  SetStringResult(result, block);
  MemoryManager::Free(block);
}

void SetWorkingDirectory() {
  if (g_pWorkingDirectory != nullptr) return;
  char const* path = g_pGameFileName != nullptr ? g_pGameFileName : "";
  // A forward slash is searched for first; the last backslash is used only when the path has no
  // '/' at all.
  char const* separator = std::strrchr(path, '/');
  if (separator == nullptr) separator = std::strrchr(path, '\\');
  if (separator == nullptr) {
    // With no separator, the directory is a one-byte zeroed block, the empty text.
    g_pWorkingDirectory = static_cast<char*>(MemoryManager::Alloc(1, MX_TAG, true));
    return;
  }
  size_t offset = static_cast<size_t>(separator - path);
  g_pWorkingDirectory = static_cast<char*>(MemoryManager::Alloc(offset + 2, MX_TAG, false));
  // The copy keeps the separator itself: "data/game.win" gives "data/".
  std::memcpy(g_pWorkingDirectory, path, offset + 1);
  g_pWorkingDirectory[offset + 1] = '\0';
  static const char kRule[] = "#########################################################################\n";
  static_assert(sizeof(kRule) == 73 + 2);
  init_csol->Output("%s", kRule);
  init_csol->Output("####!!!!$$$$$$ pwd - %s\n", g_pWorkingDirectory);
  init_csol->Output("%s", kRule);
}
