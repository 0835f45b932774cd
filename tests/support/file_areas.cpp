/*
 * Creates the bundle and save folders under a temporary root, then points the file-access layer's
 * roots, game file, working directory and save prefix at them. The destructor resets the roots,
 * frees the whitelists and returns to the directory saved here. The folders are created before
 * they are registered, and root_ is declared before rootPath_, so its path already exists when the
 * initialiser reads it.
 */
#include "support/file_areas.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/load_save_whitelist.h"
#include "core/file_roots.h"

FileAreas::FileAreas(const std::string& folder)
    : rootPath_(folder.empty() ? root_.path() : root_.path() + "/" + folder) {
  bundle_ = rootPath_ + "/Meteorax.app/Contents/Resources/";
  save_ = rootPath_ + "/save/";
  std::filesystem::create_directories(bundle_);
  std::filesystem::create_directories(save_);
  // Saved before the change to "/" so that the destructor can return to it.
  previousDirectory_ = std::filesystem::current_path().string();
  ChangeDirectory("/");
  ResetFileRoots();
  SetGameFileName((bundle_ + "game.ios").c_str());
  SetWorkingDirectory();
  SetSavePrePend(save_.c_str());
}

FileAreas::~FileAreas() {
  ResetFileRoots();
  FreeWhiteLists();
  ChangeDirectory(previousDirectory_);
}

void FileAreas::Write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileAreas::SaveHas(const std::string& name) const {
  struct stat st;
  return stat((save_ + name).c_str(), &st) == 0;
}

void FileAreas::ChangeDirectory(const std::string& path) {
  if (chdir(path.c_str()) != 0) throw std::runtime_error("chdir failed: " + path);
}
