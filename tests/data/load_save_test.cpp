// The save and bundle areas of the file-access layer.
#include "data/load_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "core/memory_manager.h"
#include "support/temp_directory.h"

TEST(LoadSave, AreasReadTheirOwnFiles) {
  TempDirectory save, bundle;
  LoadSave::SetSaveDirectory(save.path().c_str());
  LoadSave::SetBundleDirectory((bundle.path() + "/").c_str());
  save.WriteFile("a.txt", std::string("s\0v", 3));
  bundle.WriteFile("b.txt", "bundle");
  mkdir((save / "folder").c_str(), 0775);

  EXPECT_TRUE(LoadSave::SaveFileExists("a.txt"));
  EXPECT_FALSE(LoadSave::SaveFileExists("b.txt"));
  EXPECT_FALSE(LoadSave::SaveFileExists("folder"));
  EXPECT_TRUE(LoadSave::BundleFileExists("b.txt"));
  EXPECT_FALSE(LoadSave::BundleFileExists(""));
  EXPECT_FALSE(LoadSave::BundleFileExists(nullptr));

  int length = -1;
  char* data = LoadSave::ReadSaveFile("a.txt", &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, length), std::string("s\0v", 3));
  MemoryManager::Free(data);
  EXPECT_EQ(LoadSave::ReadBundleFile("a.txt", &length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(LoadSave::ReadSaveFile("folder", &length), nullptr);

  LoadSave::Reset();
  EXPECT_FALSE(LoadSave::SaveFileExists("a.txt"));
  EXPECT_EQ(LoadSave::GetSaveDirectory(), nullptr);
}

TEST(LoadSave, DefaultSaveDirectoryFollowsXdg) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
  std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  char* path = LoadSave::DefaultSaveDirectory("org.example.game");
  EXPECT_STREQ(path, "/data/home/org.example.game/");
  MemoryManager::Free(path);
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  setenv("HOME", "/home/player", 1);
  path = LoadSave::DefaultSaveDirectory("id");
  EXPECT_STREQ(path, "/home/player/.local/share/id/");
  MemoryManager::Free(path);
  if (oldXdg != nullptr) {
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  setenv("HOME", savedHome.c_str(), 1);
}
