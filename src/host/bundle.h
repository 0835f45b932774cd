#pragma once
// The application bundle the program runs from:
//   Meteorax.app/Contents/MacOS/Meteorax   the executable
//   Meteorax.app/Contents/Info.plist       the property list (identifier, names, version, host switches)
//   Meteorax.app/Contents/Resources/       game.ios, options.ini and the optional splash.png
// The bundle's root is the folder two levels above the executable's folder.
#include <string>

#include "host/property_list.h"

// The bundle's "CFBundleShortVersionString" and "CFBundleIdentifier" (null while absent), kept for the life
// of the process once LoadBundle has read them.
extern const char* g_pBundleVersion;
extern const char* g_pBundleID;

// The root of the bundle that holds an executable at this path: its folder's grandparent ("" for a path with
// too few folders).
std::string BundleRootOfExecutable(const std::string& executable);

// Takes the bundle at `root` (no final "/"): reads Contents/Info.plist (a missing or damaged file leaves its
// keys absent and prints one line), fills the two texts above and, when the identifier is present, names the
// save area after it (SetBundleIdentifier).
void LoadBundle(const std::string& root);
// Forgets the bundle (tests).
void ResetBundle();

// The bundle's root, its resources folder ("<root>/Contents/Resources") and its property list.
const std::string& BundlePath();
std::string BundleResourcesPath();
const PropertyList& BundleInfo();
