#pragma once
// The shared objects the dynamic loader holds in this process, and keeping the ones a library loaded for
// itself resident. A GL driver loaded while a context opens keeps process-lifetime blocks that only its own
// static data points at; closing the context unloads it, and the leak checker then finds those blocks
// unreachable. Pinned, the driver stays mapped to the end of the process and its data is scanned as ever.
#include <cstddef>
#include <string>
#include <vector>

// The names of the shared objects loaded now, in the loader's order: paths for objects loaded at run time,
// the executable's own entry (which has no name) left out.
std::vector<std::string> LoadedLibraries();

// Keeps every object loaded now whose name is not in `before` loaded until the process ends: a later dlclose
// (a library's own teardown unloading what it loaded) leaves it in place. Loads nothing. Returns how many
// objects were pinned.
size_t PinLibrariesLoadedSince(const std::vector<std::string>& before);
