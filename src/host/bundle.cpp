/*
 * Holds the one loaded bundle in file-local storage. LoadBundle resets it, records the root and
 * reads Contents/Info.plist. It then copies the version and identifier into strings that the two
 * globals point into. ResetBundle empties that storage and nulls both globals.
 */
#include "host/bundle.h"

#include "core/file_roots.h"

const char* g_pBundleVersion = nullptr;
const char* g_pBundleID = nullptr;

namespace {
std::string s_root;
PropertyList s_info;
// The texts g_pBundleVersion and g_pBundleID point into.
std::string s_version, s_identifier;

// Drops the last '/' and what follows it: "/a/b" gives "/a", "/a" gives "/", and a name without a
// slash gives "".
std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}
}  // namespace

std::string BundleRootOfExecutable(const std::string& executable) {
  std::string folder = Parent(executable);
  // Climbs two more folders and stops early at "" or "/": "/X.app/Contents/MacOS/X" gives
  // "/X.app/Contents/MacOS", then "/X.app/Contents", then "/X.app"; a path that reaches "/" yields
  // "".
  for (int up = 0; up < 2 && !folder.empty() && folder != "/"; ++up) folder = Parent(folder);
  return folder == "/" ? std::string() : folder;
}

void LoadBundle(const std::string& root) {
  ResetBundle();
  s_root = root;
  s_info.Load(root + "/Contents/Info.plist");
  if (const char* version = s_info.String("CFBundleShortVersionString")) {
    s_version = version;
    g_pBundleVersion = s_version.c_str();
  }
  if (const char* identifier = s_info.String("CFBundleIdentifier")) {
    s_identifier = identifier;
    g_pBundleID = s_identifier.c_str();
    SetBundleIdentifier(identifier);
  }
}

void ResetBundle() {
  s_root.clear();
  s_info.Clear();
  s_version.clear();
  s_identifier.clear();
  g_pBundleVersion = nullptr;
  g_pBundleID = nullptr;
}

const std::string& BundlePath() { return s_root; }
std::string BundleResourcesPath() { return s_root + "/Contents/Resources"; }
const PropertyList& BundleInfo() { return s_info; }
