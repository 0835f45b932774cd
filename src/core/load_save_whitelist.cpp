#include "core/load_save_whitelist.h"

#include <cstring>

#include <string>

#include "core/file_roots.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
#include "core/text_block.h"
#include "core/utf8.h"

QJWhitelistFilename* g_pLoadWhitelist = nullptr;
QJWhitelistFilename* g_pSaveWhitelist = nullptr;

namespace {

// A folder entry holds the folder itself and everything below it, compared by whole path components: the
// entry "/a/b" holds "/a/b" and "/a/b/c" but not "/a/bc". An empty entry holds nothing.
bool PrefixMatches(const QJWhitelistFilename* entry, const char* path) {
  const size_t length = std::strlen(entry->path);
  if (length == 0 || std::strncmp(entry->path, path, length) != 0) return false;
  return entry->path[length - 1] == '/' || path[length] == '\0' || path[length] == '/';
}

void FreeList(QJWhitelistFilename*& list) {
  while (list != nullptr) {
    QJWhitelistFilename* next = list->next;
    MemoryManager::Free(list->path);
    MemoryManager::Free(list->place);
    MemoryManager::Free(list);
    list = next;
  }
}

// Where an entry lies now: its path resolved, or "" when that leaves the save area its text names. A file
// entry is a file the player chose, named by the system: its bytes are taken as they are.
std::string PlaceOf(const char* path, bool isDirectory) {
  const std::string place = isDirectory ? PathGate_Resolve(path) : PathGate_ResolveNamed(path);
  if (place.empty() || !PathGate_IsUnder(path, sysGetSavePrePend())) return place;
  return PathGate_IsUnder(place, PathGate_Resolve(sysGetSavePrePend())) ? place : std::string();
}

}  // namespace

void AddToWhiteList(QJWhitelistFilename** list, const char* path, bool isDirectory) {
  if (list == nullptr || path == nullptr) return;
  auto* entry =
      static_cast<QJWhitelistFilename*>(MemoryManager::Alloc(sizeof(QJWhitelistFilename), MX_TAG, true));
  if (entry == nullptr) return;
  const std::string place = PlaceOf(path, isDirectory);
  entry->path = NewTextBlock(path, std::strlen(path));
  entry->place = NewTextBlock(place.c_str(), place.size());
  if (entry->path == nullptr || entry->place == nullptr) {
    MemoryManager::Free(entry->path);
    MemoryManager::Free(entry->place);
    MemoryManager::Free(entry);
    return;
  }
  entry->isDirectory = isDirectory;
  entry->next = *list;
  *list = entry;
}

bool IsFilenameInWhiteList(const QJWhitelistFilename* list, const char* path) {
  if (path == nullptr) return false;
  // A file entry is compared as the bytes the dialog gave, whatever they are; a folder entry takes only
  // well-formed names, which say what they name.
  const bool wellFormed = utf8_is_well_formed(path);
  for (const QJWhitelistFilename* e = list; e != nullptr; e = e->next) {
    if (e->isDirectory ? wellFormed && PrefixMatches(e, path) : std::strcmp(e->path, path) == 0) return true;
  }
  return false;
}

bool IsDirectoryInWhitelist(const QJWhitelistFilename* list, const char* path) {
  if (!utf8_is_well_formed(path)) return false;
  for (const QJWhitelistFilename* e = list; e != nullptr; e = e->next) {
    if (e->isDirectory && PrefixMatches(e, path)) return true;
  }
  return false;
}

void FreeWhiteLists() {
  FreeList(g_pLoadWhitelist);
  FreeList(g_pSaveWhitelist);
}
