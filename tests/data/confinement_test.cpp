// Game file access stays in its areas: hostile names (absolute, "..", names of the process's folder) and
// links planted in a scratch save area (a linked folder, a linked file, a link to nowhere, all pointing
// outside) never let a write, a removal or a read reach outside the bundle, the save area and the whitelist.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "core/load_save_whitelist.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
#include "core/safe_file_writer.h"
#include "data/buffer_test_support.h"
#include "data/builtin_results.h"
#include "data/file_functions.h"
#include "data/file_slots.h"
#include "data/file_system_functions.h"
#include "data/load_save.h"
#include "support/file_areas.h"

namespace {

// The names in a folder (without "." and "..").
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    closedir(dir);
  }
  return names;
}

class Confinement : public testing::Test {
 protected:
  void SetUp() override {
    FileAreas::Write(outside_ + "secret.txt", "secret");
    FileAreas::Write(outside_ + "victim.txt", "keep");
    areas.WriteSave("plain.txt", "plain");
    Link(outside_, "linked");                    // a folder leading out
    Link(outside_ + "victim.txt", "victim.txt");  // a file leading out
    Link(outside_ + "new.txt", "dangling");       // a link to nowhere: a write would create its target
  }
  void TearDown() override {
    FreeWhiteLists();
    // Nothing but what the test put there.
    EXPECT_EQ(Names(outside_), (std::set<std::string>{"secret.txt", "victim.txt"}));
    EXPECT_EQ(ReadFileBytes(outside_ + "victim.txt"), "keep");
    EXPECT_EQ(ReadFileBytes(outside_ + "secret.txt"), "secret");
  }
  void Link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(symlink(target.c_str(), (areas.save() + name).c_str()), 0) << name;
  }
  static RValue S(const std::string& text) { return MakeString(text.c_str()); }

  FileAreas areas;
  const std::string outside_ = areas.root() + "/outside/";
};

}  // namespace

TEST_F(Confinement, WritesNeverLeaveTheSaveArea) {
  const std::string save = areas.save();
  const std::string out = outside_;
  struct Case {
    const char* label;
    std::function<void()> act;
  } const cases[] = {
      {"WriteFile through a linked folder", [] { LoadSave::WriteFile("linked/a.txt", "x", 1, nullptr); }},
      {"WriteFile onto a linked file", [] { LoadSave::WriteFile("victim.txt", "x", 1, nullptr); }},
      {"WriteFile onto a link to nowhere", [] { LoadSave::WriteFile("dangling", "x", 1, nullptr); }},
      {"WriteFile by absolute name", [out] { LoadSave::WriteFile((out + "abs.txt").c_str(), "x", 1, nullptr); }},
      {"WriteFile by ..", [] { LoadSave::WriteFile("../../../outside/up.txt", "x", 1, nullptr); }},
      {"checked writer onto a linked file",
       [save] { SafeFileWriter::Save((save + "victim.txt").c_str(), "x", 1); }},
      {"checked writer through a linked folder",
       [save] { SafeFileWriter::Save((save + "linked/b.txt").c_str(), "x", 1); }},
      {"folders through a linked folder",
       [save] { EnsureDirectoryIsCreated((save + "linked/deep/x.txt").c_str()); }},
      {"directory_create", [] { CallWith(F_DirectoryCreate, {MakeString("linked/made")}); }},
      {"file_open_write by absolute name",
       [out] {
         CallWith(F_FileOpenWrite, {MakeString((out + "legacy.txt").c_str())});
         CallWith(F_FileWriteString, {MakeString("x")});
         CallWith(F_FileClose, {});
       }},
      {"file_open_append onto a linked file",
       [] {
         CallWith(F_FileOpenAppend, {MakeString("victim.txt")});
         CallWith(F_FileWriteString, {MakeString("x")});
         CallWith(F_FileClose, {});
       }},
      {"file_open_write through a linked folder",
       [] {
         CallWith(F_FileOpenWrite, {MakeString("linked/legacy.txt")});
         CallWith(F_FileClose, {});
       }},
      {"file_text_open_write through a linked folder",
       [] {
         const RValue file = CallWith(F_FileTextOpenWrite, {MakeString("linked/text.txt")});
         CallWith(F_FileTextWriteString, {file, MakeString("x")});
         CallWith(F_FileTextClose, {file});
       }},
      {"file_copy into a linked folder", [] { CallWith(F_FileCopy, {MakeString("plain.txt"), MakeString("linked/c")}); }},
      {"file_copy onto a link to nowhere", [] { CallWith(F_FileCopy, {MakeString("plain.txt"), MakeString("dangling")}); }},
      {"file_rename into a linked folder",
       [] { CallWith(F_FileRename, {MakeString("plain.txt"), MakeString("linked/moved.txt")}); }},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(Names(outside_), (std::set<std::string>{"secret.txt", "victim.txt"})) << c.label;
    EXPECT_EQ(ReadFileBytes(outside_ + "victim.txt"), "keep") << c.label;
  }
  // A plain name still lands in the save area, by every road.
  EXPECT_TRUE(LoadSave::WriteFile("fine/a.txt", "a", 1, nullptr));
  CallWith(F_FileOpenWrite, {MakeString("fine/legacy.txt")});
  CallWith(F_FileWriteString, {MakeString("b")});
  CallWith(F_FileClose, {});
  EXPECT_EQ(areas.ReadSave("fine/a.txt"), "a");
  EXPECT_EQ(areas.ReadSave("fine/legacy.txt"), "b");
  EXPECT_EQ(areas.ReadSave("plain.txt"), "plain");
  // The planted links themselves are untouched.
  struct stat st;
  EXPECT_EQ(lstat((areas.save() + "victim.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(Confinement, RemovalsNeverLeaveTheSaveArea) {
  EXPECT_EQ(RealResult(F_FileDelete, {S("linked/secret.txt")}), 0);
  EXPECT_EQ(RealResult(F_FileDelete, {S(outside_ + "secret.txt")}), 0);
  EXPECT_EQ(RealResult(F_FileDelete, {S("../../../outside/secret.txt")}), 0);
  CallWith(F_DirectoryDelete, {S("linked")});
  CallWith(F_DirectoryDelete, {S(outside_)});
  CallWith(F_DirectoryDelete, {S("../../../outside")});
  EXPECT_EQ(RealResult(F_FileRename, {S("linked/secret.txt"), S("stolen.txt")}), -999);
  EXPECT_FALSE(areas.SaveHas("stolen.txt"));
  // The save area's own files may still be removed.
  EXPECT_EQ(RealResult(F_FileDelete, {S("plain.txt")}), 1);
}

TEST_F(Confinement, ReadsComeOnlyFromTheAreas) {
  int length = -1;
  char* data = LoadSave::ReadBundleFile((outside_ + "secret.txt").c_str(), &length);
  EXPECT_EQ(data, nullptr) << "an absolute name outside the areas";
  MemoryManager::Free(data);
  data = LoadSave::ReadSaveFile("linked/secret.txt", &length);
  EXPECT_EQ(data, nullptr) << "through a linked folder";
  MemoryManager::Free(data);
  FileAreas::ChangeDirectory(outside_);
  data = LoadSave::ReadBundleFile("secret.txt", &length);
  EXPECT_EQ(data, nullptr) << "a name of the process's folder";
  MemoryManager::Free(data);
  FileAreas::ChangeDirectory("/");

  EXPECT_EQ(RealResult(F_FileExists, {S("linked/secret.txt")}), 0);
  EXPECT_EQ(RealResult(F_FileExists, {S("victim.txt")}), 0);
  // file_copy cannot bring an outside file into the save area, from where it could be sent anywhere.
  EXPECT_EQ(RealResult(F_FileCopy, {S(outside_ + "secret.txt"), S("copy.txt")}), -1);
  EXPECT_EQ(RealResult(F_FileCopy, {S("linked/secret.txt"), S("copy.txt")}), -1);
  EXPECT_EQ(RealResult(F_FileCopy, {S("victim.txt"), S("copy.txt")}), -1);
  EXPECT_FALSE(areas.SaveHas("copy.txt"));
  CallWith(F_FileOpenRead, {S("linked/secret.txt")});
  EXPECT_EQ(g_TextFiles[0].status, 0);
  const double text = RealResult(F_FileTextOpenRead, {S("linked/secret.txt")});
  EXPECT_EQ(text, -1);

  // The areas' own files still read, a bundle file by its absolute name too.
  areas.WriteBundle("b.txt", "bundle");
  data = LoadSave::ReadBundleFile((areas.bundle() + "b.txt").c_str(), &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "bundle");
  MemoryManager::Free(data);
}

TEST_F(Confinement, WhitelistedFoldersHoldWholeComponentsOnly) {
  const std::string white = areas.root() + "/white";
  AddToWhiteList(&g_pSaveWhitelist, white.c_str(), true);
  EXPECT_FALSE(LoadSave::_GetSaveFileName((white + "/x.txt").c_str()).empty());
  EXPECT_TRUE(LoadSave::_GetSaveFileName((white + "list/x.txt").c_str()).empty()) << "a longer folder name";
  EXPECT_TRUE(LoadSave::_GetSaveFileName((white + "x.txt").c_str()).empty());
  EXPECT_FALSE(IsDirectoryInWhitelist(g_pSaveWhitelist, (white + "list").c_str()));
  EXPECT_TRUE(IsDirectoryInWhitelist(g_pSaveWhitelist, white.c_str()));
  // A link inside a whitelisted folder does not widen it.
  ASSERT_EQ(mkdir(white.c_str(), 0755), 0);
  ASSERT_EQ(symlink(outside_.c_str(), (white + "/linked").c_str()), 0);
  EXPECT_FALSE(LoadSave::WriteFile((white + "/linked/w.txt").c_str(), "x", 1, nullptr));
  EXPECT_TRUE(LoadSave::WriteFile((white + "/w.txt").c_str(), "w", 1, nullptr));
  EXPECT_EQ(ReadFileBytes(white + "/w.txt"), "w");
}

TEST(PathGate, ResolvesTheExistingPartAndRefusesWhatCannotBePlaced) {
  FileAreas areas;
  const std::string save = PathGate_Resolve(areas.save());
  ASSERT_FALSE(save.empty());
  EXPECT_EQ(PathGate_Resolve(areas.save() + "not/yet/here.txt"), save + "/not/yet/here.txt");
  EXPECT_EQ(PathGate_Resolve("relative"), "");
  EXPECT_EQ(PathGate_Resolve(areas.save() + "missing/../x"), "") << "a missing folder's .. cannot be placed";
  ASSERT_EQ(symlink("/nonexistent-target", (areas.save() + "nowhere").c_str()), 0);
  EXPECT_EQ(PathGate_Resolve(areas.save() + "nowhere"), "");
  EXPECT_TRUE(PathGate_IsUnder("/a/b/c", "/a/b"));
  EXPECT_TRUE(PathGate_IsUnder("/a/b", "/a/b/"));
  EXPECT_FALSE(PathGate_IsUnder("/a/bc", "/a/b"));
  EXPECT_TRUE(PathGate_IsUnder("/x", "/"));
}
