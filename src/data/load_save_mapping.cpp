// Mapping names into the save and bundle areas.
#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "data/load_save.h"
#include "core/file_roots.h"
#include "core/load_save_whitelist.h"
#include "core/path_gate.h"

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// `path` lies in `folder` (the folder itself included) when the folder is a whole-component prefix of it.
bool IsUnder(const std::string& path, const std::string& folder) {
  if (folder.empty() || !StartsWith(path, folder)) return false;
  return folder.back() == '/' || path.size() == folder.size() || path[folder.size()] == '/';
}

// The text after `folder` and the separator that follows it.
std::string RestAfter(const std::string& path, const std::string& folder) {
  size_t skip = folder.size() + (folder.back() == '/' ? 0 : 1);
  return skip < path.size() ? path.substr(skip) : std::string();
}

std::string WorkingDirectory() { return g_pWorkingDirectory != nullptr ? g_pWorkingDirectory : ""; }

std::string CurrentDirectory() {
  char* cwd = GetCurrentDir();
  std::string result = cwd != nullptr ? cwd : "";
  if (cwd != nullptr) MemoryManager::Free(cwd);
  return result;
}

// Bundle file names are lower-case (A-Z only) with "_" for blanks from `from` on.
void LowerFrom(std::string& path, size_t from) {
  for (size_t i = from; i < path.size(); ++i) {
    char& c = path[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == ' ') c = '_';
  }
}

// Turns "\" into "/". A ".." component that this makes (a name like "..\x") would lead out of the area, and
// a path longer than a full path is allowed to be is not shortened: both refuse the name.
std::string Finish(std::string out) {
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  if (out.size() > MAX_FULL_PATH) return std::string();
  for (size_t at = out.find("/.."); at != std::string::npos; at = out.find("/..", at + 1)) {
    if (at + 3 == out.size() || out[at + 3] == '/') return std::string();
  }
  return out;
}

bool CopyOut(char* out, int size, const std::string& path) {
  if (out == nullptr || size <= 0) return false;
  if (path.size() >= static_cast<size_t>(size)) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, path.c_str(), path.size() + 1);
  return !path.empty();
}

}  // namespace

const char* LoadSave::GetFilePrePend() { return sysGetFilePrePend(); }
const char* LoadSave::GetSavePrePend() { return sysGetSavePrePend(); }

std::string LoadSave::_GetSaveFileName(const char* name) {
  const std::string full = GetFullPathName(name);
  if (full.empty()) return std::string();
  const std::string working = WorkingDirectory();
  const std::string save = GetSavePrePend();
  std::string out;
  if (!working.empty() && StartsWith(full, working)) {
    out = save + full.substr(working.size());
  } else if (StartsWith(full, save) || IsFilenameInWhiteList(g_pSaveWhitelist, full.c_str())) {
    out = full;
  }
  out = Finish(std::move(out));
  // A link or a linked folder in the area must not lead the name out of it.
  if (!out.empty() && !PathGate_MayWrite(out)) return std::string();
  return out;
}

std::string LoadSave::_GetBundleFileName(const char* name) {
  const std::string full = GetFullPathName(name);
  if (full.empty()) return std::string();
  const std::string current = CurrentDirectory();
  const std::string working = WorkingDirectory();
  const std::string root = GetFilePrePend();
  std::string out;
  size_t lowerFrom = std::string::npos;
  if (current != "/" && IsUnder(full, current)) {
    // Names under the process directory. The lowering never reaches into the file root itself, whose
    // folders (Meteorax.app/Contents/Resources) keep their case.
    if (IsUnder(full, root)) {
      out = full;
      lowerFrom = root.size();
    } else if (IsUnder(root, current)) {
      out = full;
      lowerFrom = current.size() + 1;
    } else {
      out = root + RestAfter(full, current);
      lowerFrom = root.size();
    }
  } else if (!working.empty() && StartsWith(full, working)) {
    out = root + full.substr(working.size());
    lowerFrom = root.size();
  } else if (IsFilenameInWhiteList(g_pLoadWhitelist, full.c_str())) {
    out = full;
  }
  if (lowerFrom != std::string::npos) LowerFrom(out, lowerFrom);
  out = Finish(std::move(out));
  // Names under the process directory, and links, must still end in the bundle (or another readable area).
  if (!out.empty() && !PathGate_MayRead(out)) return std::string();
  return out;
}

bool LoadSave::_GetSaveFileName(char* out, int size, const char* name) {
  return CopyOut(out, size, _GetSaveFileName(name));
}

bool LoadSave::_GetBundleFileName(char* out, int size, const char* name) {
  return CopyOut(out, size, _GetBundleFileName(name));
}
