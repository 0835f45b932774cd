// A probe of the leak checker for the host suite (tests/host/leak_check_test.cpp); its report at the end of
// the process, and the status it sets, are what the cases read.
//   leak-probe leak                  leaves one block of the runtime's memory manager unreachable
//   leak-probe module <path> [pin]   loads the module, has it make its static block, pins what the load
//                                    brought in (with "pin", as the context seam pins its driver) and closes
//                                    the module again, as a context's close unloads its GL driver; prints
//                                    whether the module is still loaded
// Ends with status 0 (2 on a usage or load error) unless the leak checker changes it.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "os/loaded_libraries.h"

namespace {
__attribute__((noinline)) void LeakABlockOfTheRuntime() {
  void* volatile block = QJAlloc(64 * 1024);
  static_cast<void>(block);
}

int LoadAndCloseModule(const char* path, bool pin) {
  const std::vector<std::string> before = LoadedLibraries();
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    fprintf(stderr, "leak-probe: %s\n", dlerror());
    return 2;
  }
  if (pin) PinLibrariesLoadedSince(before);
  auto make = reinterpret_cast<void (*)()>(dlsym(module, "StaticBlock_Make"));
  if (make == nullptr) {
    fprintf(stderr, "leak-probe: no StaticBlock_Make in %s\n", path);
    return 2;
  }
  make();
  dlclose(module);
  bool loaded = false;
  for (const std::string& name : LoadedLibraries()) loaded = loaded || name == path;
  // Written out now: the leak checker's report at exit ends the process without flushing the streams.
  printf("module %s\n", loaded ? "still loaded" : "unloaded");
  fflush(stdout);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "leak") == 0) {
    LeakABlockOfTheRuntime();
    return 0;
  }
  if ((argc == 3 || argc == 4) && strcmp(argv[1], "module") == 0 &&
      (argc == 3 || strcmp(argv[3], "pin") == 0))
    return LoadAndCloseModule(argv[2], argc == 4);
  fprintf(stderr, "usage: leak-probe leak | leak-probe module <path> [pin]\n");
  return 2;
}
