/*
 * Hands back the path with a '/' appended unless it is empty or already ends in '/' or '\\'; the
 * extended text is built in a temporary memory-manager block that is freed after SetStringResult
 * returns.
 */
#include <cstring>

#include "core/builtin_variable_value.h"
#include "core/memory_manager.h"
#include "core/variable_builtin_catalogue.h"

void CreateDirectoryWithTrailingSlash(RValue* result, char const* path) {
  size_t n = path != nullptr ? std::strlen(path) : 0;
  if (n == 0 || path[n - 1] == '/' || path[n - 1] == '\\') {
    SetStringResult(result, path);
    return;
  }
  char* block = static_cast<char*>(MemoryManager::Alloc(n + 2, MX_TAG, false));
  if (block == nullptr) {  // refused (reported by the memory manager): the empty text
    SetStringResult(result, "");
    return;
  }
  std::memcpy(block, path, n);
  block[n] = '/';
  block[n + 1] = '\0';
  SetStringResult(result, block);
  MemoryManager::Free(block);
}
