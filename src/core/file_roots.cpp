#include "core/file_roots.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/text_block.h"

char* g_pGameName = nullptr;
char* g_pWorkingDirectory = nullptr;

namespace {

constexpr const char* kDefaultIdentifier = "org.meteorax.Meteorax";

std::string g_identifier = kDefaultIdentifier;
std::string g_fileRoot;      // empty until computed
std::string g_saveRoot;      // empty until computed
std::string g_saveOverride;  // empty: the default rule

void ReplaceText(char*& slot, const char* text, size_t n) {
  if (slot != nullptr) MemoryManager::Free(slot);
  slot = text != nullptr ? NewTextBlock(text, n) : nullptr;
}

std::string WithFinalSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The folder part of a path, final "/" included; "" when there is no "/".
std::string FolderOf(const char* path) {
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  return slash != nullptr ? std::string(path, static_cast<size_t>(slash - path + 1)) : std::string();
}

// Removes ".", ".." (with the component before it) and empty components; keeps the leading "/".
std::string Standardise(const std::string& path) {
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);  // a relative path keeps the ".." it cannot resolve; "/.." is "/"
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    result += parts[i];
  }
  return result;
}

// The user's home folder: $HOME when it is absolute, else the password database's entry for the real user;
// "" when neither names an absolute folder.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int rc;
  while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (rc != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return std::string();
  return found->pw_dir;
}

bool g_reportedNoHome = false;  // the missing home folder is reported once per process

std::string CurrentDirectory() {
  char* cwd = GetCurrentDir();
  std::string result = cwd != nullptr ? cwd : "";
  if (cwd != nullptr) MemoryManager::Free(cwd);
  return result;
}

}  // namespace

void SetGameFileName(const char* name) {
  g_fileRoot.clear();
  g_saveRoot.clear();
  if (name == nullptr || name[0] == '\0') {
    ReplaceText(g_pGameName, nullptr, 0);
    return;
  }
  std::string path = name[0] == '/' ? std::string(name) : CurrentDirectory() + "/" + name;
  path = Standardise(path);
  ReplaceText(g_pGameName, path.c_str(), path.size());
}

void ForgetWorkingDirectory() { ReplaceText(g_pWorkingDirectory, nullptr, 0); }

void SetWorkingDirectory() {
  if (g_pWorkingDirectory != nullptr) return;  // fixed once per game (ResetFileRoots forgets it)
  const char* path = g_pGameName != nullptr ? g_pGameName : "";
  const char* separator = std::strrchr(path, '/');
  if (separator == nullptr) separator = std::strrchr(path, '\\');
  if (separator == nullptr) {
    ReplaceText(g_pWorkingDirectory, "", 0);
    return;
  }
  ReplaceText(g_pWorkingDirectory, path, static_cast<size_t>(separator - path) + 1);
  static const char kRule[] = "#########################################################################\n";
  static_assert(sizeof(kRule) == 73 + 2);
  init_csol->Output("%s", kRule);
  init_csol->Output("####!!!!$$$$$$ pwd - %s\n", g_pWorkingDirectory);
  init_csol->Output("%s", kRule);
}

const char* sysGetFilePrePend() {
  if (g_fileRoot.empty()) {
    std::string folder = FolderOf(g_pGameName);
    g_fileRoot = folder.empty() ? "/" : folder;
  }
  return g_fileRoot.c_str();
}

const char* sysGetSavePrePend() {
  if (g_saveRoot.empty()) {
    g_saveRoot = !g_saveOverride.empty() ? g_saveOverride : DefaultSaveRoot(g_identifier.c_str());
  }
  return g_saveRoot.c_str();
}

std::string pathForDataFile() {
  std::string folder = sysGetSavePrePend();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // mkdir -p: each missing component in turn (one that exists already, or a race, is not a failure).
  for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (!prefix.empty()) mkdir(prefix.c_str(), 0755);
    if (slash == std::string::npos) break;
  }
  return folder;
}

void SetSavePrePend(const char* root) {
  g_saveOverride = (root != nullptr && root[0] != '\0') ? WithFinalSlash(root) : std::string();
  g_saveRoot.clear();
}

void SetBundleIdentifier(const char* identifier) {
  g_identifier = (identifier != nullptr && identifier[0] != '\0') ? identifier : kDefaultIdentifier;
  g_saveRoot.clear();
}

const char* GetBundleIdentifier() { return g_identifier.c_str(); }

std::string DefaultSaveRoot(const char* identifier) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) {
      // No folder to keep saves in: an empty root, which the path gate holds nothing under, so every write
      // into the save area is refused rather than made at the file system's root.
      if (!g_reportedNoHome) {
        g_reportedNoHome = true;
        std::fprintf(stderr,
                     "No home folder is known (HOME and XDG_DATA_HOME unset or relative, no password "
                     "entry): running without a save area\n");
      }
      return std::string();
    }
    base = home + "/.local/share";
  }
  return WithFinalSlash(WithFinalSlash(base) + (identifier != nullptr ? identifier : ""));
}

void ResetFileRoots() {
  ReplaceText(g_pGameName, nullptr, 0);
  ReplaceText(g_pWorkingDirectory, nullptr, 0);
  g_identifier = kDefaultIdentifier;
  g_fileRoot.clear();
  g_saveRoot.clear();
  g_saveOverride.clear();
}

char* GetCurrentDir() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return nullptr;
    buffer.resize(buffer.size() * 2);
  }
  return NewTextBlock(buffer.data(), std::strlen(buffer.data()));
}

std::string GetFullPathName(const char* name) {
  if (name == nullptr) return std::string();
  std::string path;
  if (name[0] == '/') {
    path = name;
  } else {
    const bool haveWorking = g_pWorkingDirectory != nullptr && g_pWorkingDirectory[0] != '\0';
    path = WithFinalSlash(haveWorking ? g_pWorkingDirectory : sysGetFilePrePend()) + name;
  }
  if (path[0] == '~' && (path.size() == 1 || path[1] == '/')) {
    // The same home folder the save root uses; without one the path stays as it is rather than being taken
    // from the file system's root.
    const std::string home = HomeFolder();
    if (!home.empty()) path = home + path.substr(1);
  }
  path = Standardise(path);
  return path.size() <= MAX_FULL_PATH ? path : std::string();
}
