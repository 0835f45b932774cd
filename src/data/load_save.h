#pragma once
// The file-access layer over the two areas a game reads from: the save area (the per-application data
// folder, $XDG_DATA_HOME/<identifier>/, default ~/.local/share/<identifier>/) and the bundle area (the
// bundle's resources folder). Names are relative to an area. Both folders can be set, so tests point them
// at temporary directories; an area that is not set holds no files.
class LoadSave {
 public:
  // The save area of an application identifier, by the XDG rule; a new block freed by the caller.
  static char* DefaultSaveDirectory(char const* identifier);
  // Set (a copy is kept; null unsets) and read the two folders. Stored with a trailing '/'.
  static void SetSaveDirectory(char const* path);
  static void SetBundleDirectory(char const* path);
  static char const* GetSaveDirectory();
  static char const* GetBundleDirectory();

  // The whole file in a new memory-manager block (freed by the caller), its length in *length; null when the
  // file cannot be read.
  static char* ReadSaveFile(char const* name, int* length);
  static char* ReadBundleFile(char const* name, int* length);
  // Whether a file (not a folder) of that name exists in the area.
  static bool SaveFileExists(char const* name);
  static bool BundleFileExists(char const* name);

  // Forgets both folders.
  static void Reset();
};
