#include "os/loaded_libraries.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

namespace {
int AddName(dl_phdr_info* info, size_t, void* names) {
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
    static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
  return 0;
}
}  // namespace

std::vector<std::string> LoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(AddName, &names);
  return names;
}

size_t PinLibrariesLoadedSince(const std::vector<std::string>& before) {
  size_t pinned = 0;
  for (const std::string& name : LoadedLibraries()) {
    if (std::find(before.begin(), before.end(), name) != before.end()) continue;
    // RTLD_NOLOAD finds the object already loaded (it loads nothing); RTLD_NODELETE marks it never to be
    // unloaded, so the reference taken here can be dropped again at once.
    void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    if (handle == nullptr) continue;
    dlclose(handle);
    ++pinned;
  }
  return pinned;
}
