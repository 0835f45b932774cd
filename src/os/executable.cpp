/*
 * Reads /proc/self/exe once into a static buffer and terminates it, because readlink adds no
 * terminator; a failed read leaves it empty.
 */
#include "os/executable.h"

#include <unistd.h>

#include <climits>

char const* GetExeName() {
  static char path[PATH_MAX + 1];
  static bool fetched = false;
  if (!fetched) {
    ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    path[n > 0 ? n : 0] = '\0';
    fetched = true;
  }
  return path;
}
