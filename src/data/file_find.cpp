// file_find_first / next / close: the names matching a mask in the save area, then in the bundle area.
// The mask's folder part is a name like any other, mapped and gated; only its last component is a pattern.
#include <dirent.h>
#include <fnmatch.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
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
  // A refused block (reported by the memory manager) leaves the name out.
  if (g_find.count == g_find.capacity) {
    const int64_t capacity = g_find.capacity == 0 ? 16 : int64_t{g_find.capacity} * 2;
    void* grown =
        MemoryManager::ReAlloc(g_find.names, sizeof(char*) * static_cast<size_t>(capacity), MX_TAG, true);
    if (grown == nullptr) return;
    g_find.names = static_cast<char**>(grown);
    g_find.capacity = static_cast<int>(capacity);
  }
  const size_t n = std::strlen(name);
  auto* copy = static_cast<char*>(MemoryManager::Alloc(n + 1, MX_TAG, true));
  if (copy == nullptr) return;
  std::memcpy(copy, name, n);
  g_find.names[g_find.count++] = copy;
}

// Whether a path holds a "." or ".." component (a backslash of the name, turned into "/" only after the
// mapping, can leave one behind).
bool HasDotComponent(const std::string& path) {
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(start, end - start);
    if (component == "." || component == "..") return true;
    start = end + 1;
  }
  return false;
}

// The entries of a folder whose names match a pattern, as the shell's pattern matching of one path
// component finds them ("*", "?" and bracket classes; a leading "." is matched only by a "."), sorted.
std::vector<std::string> MatchingNames(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) == 0) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return std::strcoll(a.c_str(), b.c_str()) < 0; });
  return names;
}

// Adds, in composed (NFC) UTF-8 form, the names matching a mask mapped into an area. Only the mask's last
// component is a pattern: its folder is taken literally, so bracket classes and wildcards cannot spell "."
// or ".." or the name of a linked folder past the mapping. The folder and every match must pass the gate
// (`allowed`: a write for the save area, a read for the bundle), and "." and ".." are never listed.
void AddMatches(const std::string& mask, bool (*allowed)(const std::string&)) {
  const size_t cut = mask.rfind('/');
  if (mask.empty() || cut == std::string::npos) return;
  const std::string folder = mask.substr(0, cut);
  const std::string pattern = mask.substr(cut + 1);
  if (pattern.empty() || HasDotComponent(folder) || !allowed(folder.empty() ? "/" : folder)) return;
  for (const std::string& name : MatchingNames(folder, pattern)) {
    if (name == "." || name == ".." || !allowed(folder + "/" + name)) continue;
    unsigned char* composed = utf8proc_NFC(reinterpret_cast<const unsigned char*>(name.c_str()));
    AddName(composed != nullptr ? reinterpret_cast<const char*>(composed) : name.c_str());
    std::free(composed);
  }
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
  AddMatches(LoadSave::_GetSaveFileName(mask), [](const std::string& path) { return PathGate_MayWrite(path); });
  AddMatches(LoadSave::_GetBundleFileName(mask), [](const std::string& path) { return PathGate_MayRead(path); });
  g_find.active = g_find.count > 0;
  ReturnCurrent(result);
}

MX_BUILTIN(F_FileFindNext) {
  if (g_find.active && g_find.index < g_find.count) ++g_find.index;
  ReturnCurrent(result);
}

MX_BUILTIN(F_FileFindClose) { FreeNames(); }

void FINALIZE_FileFind() { FreeNames(); }
