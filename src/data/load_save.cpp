// The save and bundle areas of the file-access layer.
#include "data/load_save.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"

namespace {

// The roots of the two areas are owned blocks ending in "/", or null while the area is unset.
char* g_saveDirectory = nullptr;
char* g_bundleDirectory = nullptr;

// a + b + c in a new block.
char* Join(char const* a, char const* b, char const* c) {
  size_t la = std::strlen(a), lb = std::strlen(b), lc = std::strlen(c);
  // The final memcpy copies c's terminator, so the block needs no clearing.
  char* text = static_cast<char*>(MemoryManager::Alloc(la + lb + lc + 1, MX_TAG, false));
  if (text == nullptr) return nullptr;
  std::memcpy(text, a, la);
  std::memcpy(text + la, b, lb);
  std::memcpy(text + la + lb, c, lc + 1);
  return text;
}

void SetDirectory(char*& slot, char const* path) {
  if (slot != nullptr) MemoryManager::Free(slot);
  slot = nullptr;
  // An empty or null path leaves the area unset, and reads and existence checks in it then fail.
  if (path == nullptr || path[0] == '\0') return;
  size_t length = std::strlen(path);
  // A slash is added only when one is missing, so "dir" and "dir/" both become "dir/".
  slot = Join(path, path[length - 1] == '/' ? "" : "/", "");
}

// The full path of a name in an area; null when the area or the name is missing.
char* AreaPath(char const* directory, char const* name) {
  if (directory == nullptr || name == nullptr || name[0] == '\0') return nullptr;
  // The name is appended to the root as given, with no case or character mapping.
  return Join(directory, name, "");
}

bool IsFile(char const* path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool AreaFileExists(char const* directory, char const* name) {
  char* path = AreaPath(directory, name);
  bool exists = IsFile(path);
  if (path != nullptr) MemoryManager::Free(path);
  return exists;
}

char* ReadWholeFile(char const* directory, char const* name, int* length) {
  // Zero is written first, so every failure leaves *length at 0.
  if (length != nullptr) *length = 0;
  char* path = AreaPath(directory, name);
  if (path == nullptr) return nullptr;
  FILE* f = IsFile(path) ? std::fopen(path, "rb") : nullptr;
  MemoryManager::Free(path);
  if (f == nullptr) return nullptr;
  char* data = nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  // Files whose length does not fit the 32-bit length are not read.
  if (size >= 0 && size <= INT32_MAX && std::fseek(f, 0, SEEK_SET) == 0) {
    // The extra byte follows the data. For a 10-byte file the block holds 11 bytes and *length
    // becomes 10.
    data = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(size) + 1, MX_TAG, true));
    // A short read frees the block, so a partly read file is never returned.
    if (data != nullptr && std::fread(data, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
      MemoryManager::Free(data);
      data = nullptr;
    }
  }
  std::fclose(f);
  if (data != nullptr && length != nullptr) *length = static_cast<int>(size);
  return data;
}

}  // namespace

char* LoadSave::DefaultSaveDirectory(char const* identifier) {
  if (identifier == nullptr) identifier = "";
  // XDG: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
  char const* xdg = std::getenv("XDG_DATA_HOME");
  char* base = nullptr;
  if (xdg != nullptr && xdg[0] == '/') {
    // The base is copied because it is freed after the next join.
    base = Join(xdg, "", "");
  } else {
    char const* home = std::getenv("HOME");
    // When HOME is unset, the base is just "/.local/share".
    base = Join(home != nullptr ? home : "", "/.local/share", "");
  }
  if (base == nullptr) return nullptr;
  // A null identifier counts as "", which gives the base followed by "//".
  char* path = Join(base, "/", identifier);
  MemoryManager::Free(base);
  if (path == nullptr) return nullptr;
  // For HOME set and identifier "game", the result is $HOME/.local/share/game/.
  char* withSlash = Join(path, "/", "");
  MemoryManager::Free(path);
  return withSlash;
}

void LoadSave::SetSaveDirectory(char const* path) { SetDirectory(g_saveDirectory, path); }
void LoadSave::SetBundleDirectory(char const* path) { SetDirectory(g_bundleDirectory, path); }
char const* LoadSave::GetSaveDirectory() { return g_saveDirectory; }
char const* LoadSave::GetBundleDirectory() { return g_bundleDirectory; }

// When the save area is unset or the name is empty, the read gives null and *length 0.
char* LoadSave::ReadSaveFile(char const* name, int* length) { return ReadWholeFile(g_saveDirectory, name, length); }
char* LoadSave::ReadBundleFile(char const* name, int* length) {
  return ReadWholeFile(g_bundleDirectory, name, length);
}
bool LoadSave::SaveFileExists(char const* name) { return AreaFileExists(g_saveDirectory, name); }
bool LoadSave::BundleFileExists(char const* name) { return AreaFileExists(g_bundleDirectory, name); }

// Frees both roots and leaves both areas unset until they are set again.
void LoadSave::Reset() {
  SetDirectory(g_saveDirectory, nullptr);
  SetDirectory(g_bundleDirectory, nullptr);
}
