#pragma once
// What a context's close leaves loaded. Run as the statement of an EXPECT_EXIT, so that it starts in a fresh
// process, with no context and no GL library loaded yet:
//   EXPECT_EXIT(OpenCloseAndExit(HostGL_OpenHeadless), testing::ExitedWithCode(0), "");
// It opens a 64 x 64 context (a hidden window on the window path) with the given opener, closes it and ends
// the process with status 0 when every library the open loaded is still loaded after the close. Otherwise it
// names each library the close unloaded on stderr and ends with 1; 2 when the context did not open, 3 when
// the open loaded no library at all (nothing was checked). The process ends through exit(), so the leak
// checker of a sanitizer tree runs its end-of-process check too.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/gl_context.h"
#include "os/loaded_libraries.h"
#include "support/test_window.h"

[[noreturn]] inline void OpenCloseAndExit(bool (*open)(const HostGLOptions&, std::string&)) {
  SelectSoftwareRasteriser();
  setenv("LP_NUM_THREADS", "2", 0);
  const std::vector<std::string> before = LoadedLibraries();
  HostGLOptions options;
  options.width = 64;
  options.height = 64;
  options.hidden = true;
  std::string error;
  if (!open(options, error)) {
    fprintf(stderr, "the context did not open: %s\n", error.c_str());
    exit(2);
  }
  const std::vector<std::string> opened = LoadedLibraries();
  HostGL_Close();
  const std::vector<std::string> closed = LoadedLibraries();
  auto contains = [](const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
      if (n == name) return true;
    return false;
  };
  int loadedByOpen = 0, unloadedByClose = 0;
  for (const std::string& name : opened) {
    if (contains(before, name)) continue;
    ++loadedByOpen;
    if (contains(closed, name)) continue;
    fprintf(stderr, "unloaded by the close: %s\n", name.c_str());
    ++unloadedByClose;
  }
  if (loadedByOpen == 0) {
    fprintf(stderr, "opening the context loaded no library\n");
    exit(3);
  }
  fflush(stderr);
  exit(unloadedByClose == 0 ? 0 : 1);
}
