#include "core/path_gate.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/file_roots.h"
#include "core/file_support.h"
#include "core/load_save_whitelist.h"
#include "core/utf8.h"

namespace {

// Whether a whitelist entry holds the resolved path: the place the entry had when it was added (never what
// its text reaches now), a folder entry by whole components, a file entry byte for byte.
// With `foldersOnly`, file entries are skipped.
bool WhitelistHolds(const QJWhitelistFilename* list, const std::string& resolved, bool foldersOnly = false) {
  for (const QJWhitelistFilename* e = list; e != nullptr; e = e->next) {
    if (e->place == nullptr || e->place[0] == '\0' || (foldersOnly && !e->isDirectory)) continue;
    if (e->isDirectory ? PathGate_IsUnder(resolved, e->place) : resolved == e->place) return true;
  }
  return false;
}

// The path with the links of its existing part resolved (PathGate_Resolve without the look at its text).
std::string ResolveText(const std::string& path) {
  std::string head = path;
  std::string rest;  // the missing components, each with its leading "/"
  for (;;) {
    while (head.size() > 1 && head.back() == '/') head.pop_back();
    char resolved[PATH_MAX];
    if (realpath(head.c_str(), resolved) != nullptr) {
      const std::string base = resolved;
      return base == "/" && !rest.empty() ? rest : base + rest;
    }
    // A missing part (or a name too long to exist) is placed below what exists; a loop or a folder that may
    // not be searched refuses the path.
    if (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG) return std::string();
    struct stat st;
    if (lstat(head.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return std::string();  // a link to nowhere
    const size_t cut = head.rfind('/');
    const std::string component = head.substr(cut + 1);
    if (component == "." || component == "..") return std::string();
    if (!component.empty()) rest.insert(0, "/" + component);
    if (cut == 0) return rest.empty() ? std::string("/") : rest;  // nothing below "/" exists
    head.resize(cut);
  }
}

// The resolved path of an area's root, taken as the system names it ("" when it cannot be resolved: nothing
// is under it then).
std::string ResolvedRoot(const char* root) {
  return root != nullptr && root[0] == '/' ? ResolveText(root) : std::string();
}

// How much of an absolute path is an area root (the save area, the game folder and bundle, the temporary
// folder), as named or as resolved, by whole components: the rest is what a script or a data file named.
// Only looked for when the whole path is not well-formed UTF-8.
size_t RootLength(const std::string& path) {
  if (utf8_is_well_formed(path.c_str())) return 0;
  size_t longest = 0;
  for (const char* root : {sysGetSavePrePend(), sysGetFilePrePend(),
                           static_cast<const char*>(g_pWorkingDirectory), File_TempFolder()}) {
    if (root == nullptr || root[0] != '/') continue;
    std::string named = root;
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    for (const std::string& form : {named, ResolvedRoot(root)}) {
      if (form.size() > 1 && form.size() > longest && PathGate_IsUnder(path, form)) longest = form.size();
    }
  }
  return longest;
}

// Whether the path is, byte for byte, a file the player chose (a file entry of either whitelist, as the
// dialog gave it or as it was placed): the system named it, whatever bytes its folders' names hold.
bool IsChosenFile(const std::string& path) {
  for (const QJWhitelistFilename* list : {g_pSaveWhitelist, g_pLoadWhitelist}) {
    for (const QJWhitelistFilename* e = list; e != nullptr; e = e->next) {
      if (e->isDirectory) continue;
      if ((e->path != nullptr && path == e->path) ||
          (e->place != nullptr && e->place[0] != '\0' && path == e->place))
        return true;
    }
  }
  return false;
}

}  // namespace

std::string PathGate_Resolve(const std::string& path) {
  // Overlong or malformed UTF-8 a name brings is refused outright: text compared with it would not say what
  // it names. The area roots and the files the player chose are taken as the system names them.
  if (path.empty() || path[0] != '/') return std::string();
  if (!utf8_is_well_formed(path.c_str() + RootLength(path)) && !IsChosenFile(path)) return std::string();
  return ResolveText(path);
}

std::string PathGate_ResolveNamed(const std::string& path) {
  return !path.empty() && path[0] == '/' ? ResolveText(path) : std::string();
}

bool PathGate_IsUnder(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") return path[0] == '/';
  if (path.compare(0, base.size(), base) != 0) return false;
  return path.size() == base.size() || path[base.size()] == '/';
}

bool PathGate_InSaveArea(const std::string& path) {
  return PathGate_IsUnder(path, sysGetSavePrePend()) || IsFilenameInWhiteList(g_pSaveWhitelist, path.c_str());
}

bool PathGate_MayWrite(const std::string& path) {
  const std::string resolved = PathGate_Resolve(path);
  if (resolved.empty()) return false;
  return PathGate_IsUnder(resolved, ResolvedRoot(sysGetSavePrePend())) ||
         WhitelistHolds(g_pSaveWhitelist, resolved);
}

bool PathGate_MayMakeFolder(const std::string& path) {
  const std::string resolved = PathGate_Resolve(path);
  if (resolved.empty()) return false;
  return PathGate_IsUnder(resolved, ResolvedRoot(sysGetSavePrePend())) ||
         WhitelistHolds(g_pSaveWhitelist, resolved, true);
}

bool PathGate_MayRead(const std::string& path) {
  const std::string resolved = PathGate_Resolve(path);
  if (resolved.empty()) return false;
  return PathGate_IsUnder(resolved, ResolvedRoot(sysGetFilePrePend())) ||
         PathGate_IsUnder(resolved, ResolvedRoot(sysGetSavePrePend())) ||
         WhitelistHolds(g_pLoadWhitelist, resolved) || WhitelistHolds(g_pSaveWhitelist, resolved);
}

bool PathGate_InsideSaveArea(const std::string& path) {
  const std::string resolved = PathGate_Resolve(path);
  return !resolved.empty() && PathGate_IsUnder(resolved, ResolvedRoot(sysGetSavePrePend()));
}
