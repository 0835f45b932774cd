#pragma once
// Temporary file areas for the file-access layer: a fresh folder holding a bundle
// (<root>/Meteorax.app/Contents/Resources with game.ios as the game file, which is also the working
// directory) and a save root (<root>/save/, made empty). The root is a fresh temporary folder, or a folder of
// the given name in it (any bytes but "/"). The process directory is "/" while the object lives (tests may
// change it) and everything is restored and forgotten when it dies.
#include <string>

#include "support/temp_directory.h"

class FileAreas {
 public:
  explicit FileAreas(const std::string& folder = "");
  ~FileAreas();
  FileAreas(const FileAreas&) = delete;
  FileAreas& operator=(const FileAreas&) = delete;

  const std::string& root() const { return rootPath_; }
  // The folders, each with a final "/".
  const std::string& bundle() const { return bundle_; }
  const std::string& save() const { return save_; }

  // Writes a file (folders created) below the bundle or save folder, or anywhere by full path.
  void WriteBundle(const std::string& name, const std::string& bytes) const { Write(bundle_ + name, bytes); }
  void WriteSave(const std::string& name, const std::string& bytes) const { Write(save_ + name, bytes); }
  static void Write(const std::string& path, const std::string& bytes);
  std::string ReadSave(const std::string& name) const { return ReadFileBytes(save_ + name); }
  bool SaveHas(const std::string& name) const;

  // Sets the process directory (restored at the end).
  static void ChangeDirectory(const std::string& path);

 private:
  TempDirectory root_;
  std::string rootPath_;
  std::string bundle_;
  std::string save_;
  std::string previousDirectory_;
};
