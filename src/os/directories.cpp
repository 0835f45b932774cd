/*
 * Wraps std::filesystem's error-code overloads, so a failure gives false or does nothing instead
 * of throwing.
 */
#include "os/directories.h"

#include <filesystem>
#include <system_error>

bool DirectoryExists(char const* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

void iDeleteDirectory(char const* path) {
  if (path == nullptr || path[0] == '\0') return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}
