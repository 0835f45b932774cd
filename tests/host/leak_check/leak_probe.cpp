// A probe of the leak checker for the host suite (tests/host/leak_check_test.cpp); its report at the end of
// the process, and the status it sets, are what the cases read.
//   leak-probe leak [context...]     opens and closes each context named (headless: the EGL pbuffer; window:
//                                    a hidden SDL window), in order, as a program that has drawn does before
//                                    it ends, then leaves one block of the runtime's memory manager
//                                    unreachable; prints "<context> opened and closed" for each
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
#include "gfx/gl.h"
#include "host/gl_context.h"
#include "os/loaded_libraries.h"

namespace {
__attribute__((noinline)) void LeakABlockOfTheRuntime() {
  void* volatile block = QJAlloc(64 * 1024);
  static_cast<void>(block);
}

// Opens the named context, clears and presents it once and closes it again; 0 when it opened, else 2.
int OpenAndCloseContext(const char* kind) {
  bool (*open)(const HostGLOptions&, std::string&) = nullptr;
  if (strcmp(kind, "headless") == 0) open = HostGL_OpenHeadless;
  if (strcmp(kind, "window") == 0) open = HostGL_OpenWindow;
  if (open == nullptr) {
    fprintf(stderr, "leak-probe: no context called %s\n", kind);
    return 2;
  }
  HostGLOptions options;
  options.width = 64;
  options.height = 64;
  options.hidden = true;
  std::string error;
  if (!open(options, error)) {
    fprintf(stderr, "leak-probe: the %s context did not open: %s\n", kind, error.c_str());
    return 2;
  }
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  HostGL_Swap();
  HostGL_Close();
  printf("%s opened and closed\n", kind);
  fflush(stdout);
  return 0;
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
  if (argc >= 2 && strcmp(argv[1], "leak") == 0) {
    for (int i = 2; i < argc; ++i)
      if (OpenAndCloseContext(argv[i]) != 0) return 2;
    LeakABlockOfTheRuntime();
    return 0;
  }
  if ((argc == 3 || argc == 4) && strcmp(argv[1], "module") == 0 &&
      (argc == 3 || strcmp(argv[3], "pin") == 0))
    return LoadAndCloseModule(argv[2], argc == 4);
  fprintf(stderr, "usage: leak-probe leak [headless|window...] | leak-probe module <path> [pin]\n");
  return 2;
}
