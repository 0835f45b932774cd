// Game file access stays in its areas: hostile names (absolute, "..", names of the process's folder, patterns,
// overlong UTF-8) and links planted in a scratch save area (a linked folder, a linked file, a link to nowhere,
// all pointing outside) never let a write, a removal, a search or a read reach outside the bundle, the save
// area and the whitelist; a file chosen by the player whitelists its own bytes only.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "core/file_roots.h"
#include "core/load_save_whitelist.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
#include "core/safe_file_writer.h"
#include "data/buffer_functions.h"
#include "data/buffer_table.h"
#include "data/buffer_test_support.h"
#include "data/builtin_results.h"
#include "data/file_functions.h"
#include "data/file_slots.h"
#include "data/file_system_functions.h"
#include "data/load_save.h"
#include "data/secure_map.h"
#include "draw/model_functions.h"
#include "gameplay/high_score.h"
#include "gfx/image_png_write.h"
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

TEST_F(Confinement, FoldersAreMadeOnlyInTheSaveAreaAndWhitelistedFolders) {
  // A file chosen in a save dialog, in a folder that does not exist (typed into the chooser, or removed
  // since): no road makes that folder, nor a folder in the file's place.
  const std::string chosen = areas.root() + "/chosen";
  ASSERT_EQ(mkdir(chosen.c_str(), 0755), 0);
  const std::string file = chosen + "/missing/slot.sav";
  AddToWhiteList(&g_pSaveWhitelist, file.c_str(), false);
  ASSERT_FALSE(LoadSave::_GetSaveFileName(file.c_str()).empty());
  EXPECT_EQ(RealResult(F_DirectoryCreate, {S(file)}), 0);
  EnsureDirectoryIsCreated(file.c_str());
  EXPECT_FALSE(LoadSave::WriteFile(file.c_str(), "x", 1, nullptr));
  EXPECT_EQ(Names(chosen), std::set<std::string>{});
  // Its existing folder holds no folder in its place either.
  const std::string present = chosen + "/present.sav";
  AddToWhiteList(&g_pSaveWhitelist, present.c_str(), false);
  EXPECT_EQ(RealResult(F_DirectoryCreate, {S(present)}), 0);
  EXPECT_EQ(Names(chosen), std::set<std::string>{});
  EXPECT_TRUE(LoadSave::WriteFile(present.c_str(), "p", 1, nullptr));
  EXPECT_EQ(ReadFileBytes(present), "p");

  // Folders in the save area and in a whitelisted folder are still made.
  EXPECT_EQ(RealResult(F_DirectoryCreate, {S("made/deeper")}), 1);
  EXPECT_TRUE(std::filesystem::is_directory(areas.save() + "made/deeper"));
  const std::string white = areas.root() + "/white";
  AddToWhiteList(&g_pSaveWhitelist, white.c_str(), true);
  EXPECT_EQ(RealResult(F_DirectoryCreate, {S(white + "/a/b")}), 1);
  EXPECT_TRUE(std::filesystem::is_directory(white + "/a/b"));
}

// The areas' roots are taken as the system names them: a root under a folder whose name is not UTF-8 (Latin-1
// "\xE9t\xE9") serves saves, loads and the game file, while a malformed name a script gives is still refused.
TEST(ConfinedRoots, AreasUnderAFolderNamedInLatin1Serve) {
  FileAreas areas("\xE9t\xE9");
  areas.WriteBundle("game.ios", "game");
  areas.WriteBundle("level.txt", "level");
  ASSERT_EQ(std::string(g_pGameName), areas.bundle() + "game.ios");
  const auto read = [](char* data, const int& length) {  // the length the read has set
    std::string bytes = data != nullptr ? std::string(data, static_cast<size_t>(length)) : "<refused>";
    MemoryManager::Free(data);
    return bytes;
  };
  int length = 0;

  EXPECT_TRUE(LoadSave::WriteFile("slot.sav", "saved", 5, nullptr));
  EXPECT_EQ(areas.ReadSave("slot.sav"), "saved");
  EXPECT_EQ(read(LoadSave::ReadSaveFile("slot.sav", &length), length), "saved");
  EXPECT_TRUE(LoadSave::WriteFile((areas.save() + "by/full/name.sav").c_str(), "full", 4, nullptr));
  EXPECT_EQ(areas.ReadSave("by/full/name.sav"), "full");
  EXPECT_EQ(RealResult(F_DirectoryCreate, {MakeString("folder")}), 1);
  EXPECT_TRUE(areas.SaveHas("folder"));
  EXPECT_EQ(read(LoadSave::ReadBundleFile("level.txt", &length), length), "level");
  EXPECT_TRUE(LoadSave::BundleFileExists(g_pGameName));
  EXPECT_EQ(read(LoadSave::ReadBundleFile(g_pGameName, &length), length), "game");

  // What a script names must still be well formed, after a root as anywhere else: files of those names put
  // in the bundle are not read.
  for (const char* name : {"bad\xC0\xAFname.sav", "\xC0\xAE\xC0\xAE/x.sav", "caf\xE9.sav"}) {
    areas.WriteBundle(name, "hidden");
    EXPECT_FALSE(LoadSave::WriteFile(name, "x", 1, nullptr)) << name;
    EXPECT_FALSE(LoadSave::WriteFile((areas.save() + name).c_str(), "x", 1, nullptr)) << name;
    EXPECT_EQ(read(LoadSave::ReadBundleFile(name, &length), length), "<refused>") << name;
    EXPECT_EQ(read(LoadSave::ReadBundleFile((areas.bundle() + name).c_str(), &length), length), "<refused>")
        << name;
  }
  EXPECT_EQ(Names(areas.save()), (std::set<std::string>{"slot.sav", "by", "folder"}));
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

namespace {

// The confinement fixture with the buffer functions registered and files in both areas to list: a folder
// of the save area, a link to it (inside, so allowed) and bundle files.
class ConfinedNames : public Confinement {
 protected:
  void SetUp() override {
    Confinement::SetUp();
    FINALIZE_Code_Function();
    InitBufferFunctions();
    g_fSuppressErrors = true;  // a refused buffer_load is a fatal error otherwise
    areas.WriteSave("sub/inner.txt", "inner");
    Link(areas.save() + "sub", "inside");
    areas.WriteBundle("level.txt", "level");
    areas.WriteBundle("data/one.txt", "one");
  }
  void TearDown() override {
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    FreeAllBuffers();
    FINALIZE_Code_Function();
    Confinement::TearDown();
  }

  static double Call(const char* name, std::initializer_list<RValue> values) {
    ArgList args(values);
    RValue r = CallBuiltin(RegisteredRoutine(name), args);
    const double v = KindOf(&r) == VALUE_REAL ? r.val : -999;
    FREE_RValue(&r);
    return v;
  }
  // The names file_find_first and file_find_next give for a mask, in order (the search is closed after).
  static std::vector<std::string> Found(const std::string& mask) {
    std::vector<std::string> names;
    for (std::string name = TextResult(F_FileFindFirst, {S(mask), MakeReal(0)}); !name.empty() && names.size() < 64;
         name = TextResult(F_FileFindNext, {}))
      names.push_back(name);
    TextResult(F_FileFindClose, {});
    return names;
  }
  // The families that found or read something at a name: "" when every one refused it.
  static std::string Reaches(const std::string& name) {
    std::string reached;
    if (RealResult(F_FileExists, {S(name)}) != 0) reached += " file_exists";
    if (RealResult(F_DirectoryExists, {S(name)}) != 0) reached += " directory_exists";
    const double loaded = Call("buffer_load", {S(name)});
    if (loaded >= 0) {
      reached += " buffer_load";
      Call("buffer_delete", {MakeReal(loaded)});
    }
    if (!Found(name).empty()) reached += " file_find";
    return reached;
  }
};

using Listing = std::vector<std::string>;

}  // namespace

TEST_F(ConfinedNames, SearchesListOnlyWhatTheAreasHold) {
  const std::string out = outside_;
  const struct {
    const char* label;
    std::string mask;
    Listing found;
  } cases[] = {
      // Patterns that spell ".." in the folder part.
      {"bracketed dots up to /etc", ".[.]/.[.]/.[.]/.[.]/.[.]/.[.]/.[.]/.[.]/etc/pass*", {}},
      {"bracketed dots from the save area", ".[.]/outside/*", {}},
      {"bracketed dots from the bundle", ".[.]/.[.]/.[.]/outside/*", {}},
      {"question marks", ".?/outside/*", {}},
      {"a class of dots", "[.][.]/outside/*", {}},
      {"a star after a dot", ".*/outside/*", {}},
      {"bracketed dots with backslashes", ".[.]\\outside\\*", {}},
      // Patterns and spellings that name the linked folder.
      {"the linked folder", "linked/*", {}},
      {"the linked folder bracketed", "linke[d]/*", {}},
      {"the linked folder by ?", "link?d/*", {}},
      {"the linked folder by *", "l*/*", {}},
      {"the linked folder with a backslash", "linked\\*", {}},
      {"the linked folder with an overlong slash", "linked\xC0\xAF*", {}},
      // "." and ".." in other spellings.
      {"dot-dot", "../outside/*", {}},
      {"dot-dot with backslashes", "..\\outside\\*", {}},
      {"dot-dot after a folder", "sub/../../outside/*", {}},
      {"dot-dot after a backslashed folder", "sub\\..\\..\\outside\\*", {}},
      {"overlong dots", "\xC0\xAE\xC0\xAE/outside/*", {}},
      {"an absolute mask outside", out + "*", {}},
      {"dot-dot listed itself", ".[.]", {}},
      {"dot entries", ".*", {}},
      // What the areas hold is listed, links leading out and links to nowhere left out.
      {"the save area, then the bundle", "*", {"inside", "plain.txt", "sub", "data", "level.txt"}},
      {"a save folder", "sub/*.txt", {"inner.txt"}},
      {"a link to a save folder", "inside/*", {"inner.txt"}},
      {"a save folder by a path that stays inside", "./sub/../sub/*", {"inner.txt"}},
      {"a bundle folder, lowered", "DATA/One.*", {"one.txt"}},
      {"a pattern in the last component only", "s[u]b", {"sub"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(c.mask), c.found) << c.label;
}

TEST_F(ConfinedNames, EveryFamilyRefusesEveryRoadOut) {
  const std::string out = outside_;
  const struct {
    const char* label;
    std::string name;
  } cases[] = {
      {"patterns: bracketed dots", ".[.]/outside/secret.txt"},
      {"patterns: bracketed dots, listed", ".[.]/outside/*"},
      {"patterns: the linked folder bracketed", "linke[d]/secret.txt"},
      {"patterns: the linked folder bracketed, listed", "linke[d]/*"},
      {"patterns: the linked folder itself", "linke[d]"},
      {"links: a linked folder", "linked"},
      {"links: through a linked folder", "linked/secret.txt"},
      {"links: a linked file", "victim.txt"},
      {"links: a link to nowhere", "dangling"},
      {"links: by the save area's full path", areas.save() + "linked/secret.txt"},
      {"dots: ..", "../outside/secret.txt"},
      {"dots: .. with backslashes", "..\\outside\\secret.txt"},
      {"dots: . then ..", "./../outside/secret.txt"},
      {"dots: a folder, then .. twice", "sub/../../outside/secret.txt"},
      {"dots: the same with backslashes", "sub\\..\\..\\outside\\secret.txt"},
      {"dots: the folder above", ".."},
      {"dots: the folder above, backslashed", "..\\"},
      {"encodings: overlong dots", "\xC0\xAE\xC0\xAE/outside/secret.txt"},
      {"encodings: overlong slash after the linked folder", "linked\xC0\xAF" "secret.txt"},
      {"encodings: overlong slash and dots", "\xC0\xAE\xC0\xAE\xC0\xAF" "outside"},
      {"absolute: outside", out + "secret.txt"},
      {"absolute: the folder outside", out},
  };
  const int buffer = static_cast<int>(Call("buffer_create", {MakeReal(1), MakeReal(1), MakeReal(1)}));
  for (const auto& c : cases) {
    EXPECT_EQ(Reaches(c.name), "") << c.label;
    EXPECT_EQ(RealResult(F_FileDelete, {S(c.name)}), 0) << c.label;
  }
  // Saves last: a pattern's characters are literal names in the save area, where a save may make them.
  for (const auto& c : cases) Call("buffer_save", {MakeReal(buffer), S(c.name)});
  // The fixture's TearDown checks that nothing outside changed. The areas' own names still reach.
  EXPECT_EQ(Reaches("plain.txt"), " file_exists buffer_load file_find");
  EXPECT_EQ(Reaches("sub"), " directory_exists file_find");
  EXPECT_EQ(Reaches("data/one.txt"), " file_exists buffer_load file_find");
}

TEST_F(ConfinedNames, AChosenFileWhitelistsItsOwnBytesOnly) {
  // The player chose <dir>/docs/chosen.txt in a save dialog and <dir>/docs/read.txt in an open dialog: the
  // dialogs whitelist the chosen paths so.
  const std::string dir = areas.root() + "/chosen";
  const std::string chosen = dir + "/docs/chosen.txt";
  FileAreas::Write(chosen, "chosen");
  FileAreas::Write(dir + "/docs/read.txt", "read");
  AddToWhiteList(&g_pSaveWhitelist, chosen.c_str(), false);
  AddToWhiteList(&g_pLoadWhitelist, (dir + "/docs/read.txt").c_str(), false);
  // Files the player did not choose, at names that fold or decode to the chosen ones.
  const char* const others[] = {"/docs/READ.TXT", "/docs/Read.txt", "/docs\xC0\xAF" "read.txt",
                                "/docs/read.txt\xC0\x80", "/docs/CHOSEN.TXT"};
  for (const char* other : others) FileAreas::Write(dir + other, "other");
  const auto tree = [&dir] {
    std::set<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) paths.insert(e.path().string());
    return paths;
  };
  const std::set<std::string> before = tree();
  const int buffer = static_cast<int>(Call("buffer_create", {MakeReal(1), MakeReal(1), MakeReal(1)}));
  GetIBuffer(buffer)->m_pData[0] = 'x';

  const char* const aliases[] = {
      "/docs\xC0\xAF" "chosen.txt",      // an overlong "/": a new file in <dir>
      "/DOCS/CHOSEN.TXT",                // case folded: a new folder DOCS
      "/docs/CHOSEN.TXT",                // another file of the folder
      "/d\xC1\x2F" "cs/chosen.txt",      // C1 2F decoded as "o": a new folder "d\xC1"
      "/docs/chosen.txt\xC0\x80",        // an overlong NUL ends the comparison
      "/docs/chosen.tx\xE0\x81\xB4",     // a three-byte form of "t" whose lead bits drop out
      "/docs/READ.TXT",                  // the load side: another file of the folder
      "/docs/Read.txt",
      "/docs\xC0\xAF" "read.txt",
      "/docs/read.txt\xC0\x80",
  };
  for (const char* alias : aliases) {
    const std::string name = dir + alias;
    Call("buffer_save", {MakeReal(buffer), S(name)});
    EXPECT_EQ(tree(), before) << alias;
    EXPECT_EQ(Reaches(name), "") << alias;
  }
  EXPECT_EQ(ReadFileBytes(dir + "/docs/CHOSEN.TXT"), "other");
  // The chosen files themselves still serve.
  Call("buffer_save", {MakeReal(buffer), S(chosen)});
  EXPECT_EQ(ReadFileBytes(chosen), "x");
  EXPECT_EQ(Reaches(dir + "/docs/read.txt"), " file_exists buffer_load");  // its folder is not listed
}

TEST_F(ConfinedNames, APipePlantedInAnAreaIsNeverWaitedOn) {
  // Whoever may put files in the save area (or a downloaded bundle) may put a named pipe there: a read that
  // opened it would wait for a writer that never comes. Each read is given a few seconds; one that is still
  // waiting then is let go by opening the pipe for writing and closing it at once.
  ASSERT_EQ(mkfifo((areas.save() + "pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((areas.bundle() + "bpipe").c_str(), 0600), 0);
  const struct {
    const char* label;
    std::string pipe;
    std::function<bool()> read;  // whether the read gave something
  } rows[] = {
      {"the save area's whole-file read", areas.save() + "pipe",
       [] {
         int length = 0;
         char* data = LoadSave::ReadSaveFile("pipe", &length);
         MemoryManager::Free(data);
         return data != nullptr;
       }},
      {"the bundle's whole-file read", areas.bundle() + "bpipe",
       [] {
         int length = 0;
         char* data = LoadSave::ReadBundleFile("bpipe", &length);
         MemoryManager::Free(data);
         return data != nullptr;
       }},
      {"file_text_open_read", areas.save() + "pipe",
       [] {
         const double file = RealResult(F_FileTextOpenRead, {S("pipe")});
         if (file >= 0) RealResult(F_FileTextClose, {MakeReal(file)});
         return file >= 0;
       }},
      {"buffer_load", areas.save() + "pipe",
       [] {
         const double buffer = Call("buffer_load", {S("pipe")});
         if (buffer >= 0) Call("buffer_delete", {MakeReal(buffer)});
         return buffer >= 0;
       }},
      {"ds_map_secure_load", areas.save() + "pipe", [] { return RealResult(F_DsMapSecureLoad, {S("pipe")}) >= 0; }},
  };
  for (const auto& row : rows) {
    auto read = std::async(std::launch::async, row.read);
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << row.label << ": the read waited on the pipe";
      while (read.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int writer = open(row.pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) close(writer);
      }
    }
    EXPECT_FALSE(read.get()) << row.label;
  }
}

namespace {

// The paths below a folder, every level.
std::set<std::string> Tree(const std::string& folder) {
  std::set<std::string> paths;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) paths.insert(e.path().string());
  return paths;
}

BuiltinRoutine ModelRoutine(const char* name) {
  for (const ConditionalRegistration& r : g_D3DModelFunctionRows)
    if (std::strcmp(r.row.name, name) == 0) return r.row.routine;
  return nullptr;
}

}  // namespace

TEST_F(ConfinedNames, NoRoadMakesTheMissingFolderOfAChosenFile) {
  // Files the player chose in a save dialog, in a folder that does not exist, under a folder named in UTF-8
  // and under one named in Latin-1: no road that saves makes that folder.
  const int buffer = static_cast<int>(Call("buffer_create", {MakeReal(1), MakeReal(1), MakeReal(1)}));
  const BuiltinRoutine modelCreate = ModelRoutine("d3d_model_create");
  const BuiltinRoutine modelSave = ModelRoutine("d3d_model_save");
  ASSERT_NE(modelCreate, nullptr);
  ASSERT_NE(modelSave, nullptr);
  const double model = RealResult(modelCreate, {});
  const char* const savedScores = g_pHiScoreFilename;
  const uint32_t pixel = 0xFF0000FFu;
  const struct {
    const char* label;
    std::function<void(const std::string&)> save;
  } roads[] = {
      {"the folder maker itself", [](const std::string& f) { EnsureDirectoryIsCreated(f.c_str()); }},
      {"a whole-file write", [](const std::string& f) { LoadSave::WriteFile(f.c_str(), "x", 1, nullptr); }},
      {"file_text_open_write",
       [](const std::string& f) {
         const double file = RealResult(F_FileTextOpenWrite, {S(f)});
         if (file >= 0) RealResult(F_FileTextClose, {MakeReal(file)});
       }},
      {"file_bin_open",
       [](const std::string& f) {
         const double file = RealResult(F_FileBinOpen, {S(f), MakeReal(1)});
         if (file >= 0) RealResult(F_FileBinClose, {MakeReal(file)});
       }},
      {"file_open_write",
       [](const std::string& f) {
         CallWith(F_FileOpenWrite, {S(f)});
         CallWith(F_FileClose, {});
       }},
      {"buffer_save",
       [buffer](const std::string& f) {
         Call("buffer_save", {MakeReal(buffer), S(f)});
       }},
      {"file_copy",
       [](const std::string& f) {
         RealResult(F_FileCopy, {S("plain.txt"), S(f)});
       }},
      {"a PNG save", [&pixel](const std::string& f) { WritePNG32(f.c_str(), &pixel, 1, 1); }},
      {"d3d_model_save",
       [&](const std::string& f) {
         RealResult(modelSave, {MakeReal(model), S(f)});
       }},
      {"the high scores",
       [](const std::string& f) {
         g_pHiScoreFilename = f.c_str();
         HighScore_Write();
       }},
  };
  for (const char* folder : {"/chosen", "/chosen \xE9t\xE9"}) {
    const std::string dir = areas.root() + folder;
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::string file = dir + "/missing/slot.sav";
    AddToWhiteList(&g_pSaveWhitelist, file.c_str(), false);
    for (const auto& road : roads) {
      road.save(file);
      EXPECT_EQ(Names(dir), std::set<std::string>{}) << road.label << " in " << folder;
      std::filesystem::remove_all(dir + "/missing");  // each road is judged on its own
    }
    // Nor a folder the whitelist does not hold at all, outside every area.
    EnsureDirectoryIsCreated((dir + "/unlisted/x.sav").c_str());
    EXPECT_EQ(Names(dir), std::set<std::string>{}) << folder;
  }
  g_pHiScoreFilename = savedScores;
  // The save area's folders are still made on the way to a save.
  EXPECT_TRUE(LoadSave::WriteFile("deep/er/a.sav", "a", 1, nullptr));
  EXPECT_EQ(areas.ReadSave("deep/er/a.sav"), "a");
}

// A file the player chose in a folder whose name is not UTF-8 (Latin-1 "\xE9t\xE9") serves by the bytes the
// dialog gave; every other name in that folder, and every alias a script makes up, is still refused.
TEST_F(ConfinedNames, AFileChosenInAFolderNamedInLatin1Serves) {
  const std::string dir = areas.root() + "/docs \xE9t\xE9";
  const std::string slot = dir + "/slot.sav";
  const std::string level = dir + "/level.txt";
  FileAreas::Write(level, "level");
  FileAreas::Write(dir + "/other.sav", "other");
  AddToWhiteList(&g_pSaveWhitelist, slot.c_str(), false);
  AddToWhiteList(&g_pLoadWhitelist, level.c_str(), false);
  const int buffer = static_cast<int>(Call("buffer_create", {MakeReal(1), MakeReal(1), MakeReal(1)}));
  GetIBuffer(buffer)->m_pData[0] = 'b';

  EXPECT_TRUE(LoadSave::WriteFile(slot.c_str(), "w", 1, nullptr));
  EXPECT_EQ(ReadFileBytes(slot), "w");
  Call("buffer_save", {MakeReal(buffer), S(slot)});
  EXPECT_EQ(ReadFileBytes(slot), "b");
  const double file = RealResult(F_FileTextOpenWrite, {S(slot)});
  ASSERT_GE(file, 0);
  CallWith(F_FileTextWriteString, {MakeReal(file), S("text")});
  CallWith(F_FileTextClose, {MakeReal(file)});
  EXPECT_EQ(ReadFileBytes(slot), "text");
  EXPECT_EQ(Reaches(level), " file_exists buffer_load");
  const double read = RealResult(F_FileTextOpenRead, {S(level)});
  ASSERT_GE(read, 0);
  EXPECT_EQ(TextResult(F_FileTextReadString, {MakeReal(read)}), "level");
  CallWith(F_FileTextClose, {MakeReal(read)});

  const std::set<std::string> before = Tree(dir);
  for (const std::string& name : {dir + "/other.sav", dir + "/new.sav", dir + "/level.txt\xC0\x80",
                                  dir + "/slot.sav\xC0\x80", dir + "/SLOT.SAV",
                                  dir + "\xC0\xAF"
                                        "slot.sav"}) {
    EXPECT_FALSE(LoadSave::WriteFile(name.c_str(), "x", 1, nullptr)) << name;
    Call("buffer_save", {MakeReal(buffer), S(name)});
    EXPECT_EQ(RealResult(F_DirectoryCreate, {S(name)}), 0) << name;
    EXPECT_EQ(Reaches(name), "") << name;
  }
  EXPECT_EQ(Reaches(slot + "/x"), "");
  EXPECT_EQ(RealResult(F_DirectoryCreate, {S(slot)}), 0);
  EXPECT_EQ(Tree(dir), before);
  EXPECT_EQ(ReadFileBytes(dir + "/other.sav"), "other");
}
