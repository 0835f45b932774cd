// The host's file roots, working directory and path standardisation.
#include "core/file_roots.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "support/file_areas.h"
#include "support/scoped_env.h"

namespace {

class FileRoots : public testing::Test {
 protected:
  // The file roots are process-wide state, so they are reset after each test.
  void TearDown() override { ResetFileRoots(); }
};

}  // namespace

// Names are resolved against the game file's folder and standardised on the text alone. "." and
// doubled slashes are dropped, each ".." removes one level and stops at "/", and a backslash is
// kept as an ordinary character. An empty name gives the folder itself without a trailing slash.
TEST_F(FileRoots, FullPathsAreStandardisedLexically) {
  SetGameFileName("/games/My Game/game.ios");
  SetWorkingDirectory();
  ScopedEnv home("HOME", "/home/player");
  struct Case {
    const char* name;
    const char* full;
  };
  for (Case c : {Case{"a.txt", "/games/My Game/a.txt"}, Case{"./x/./y/", "/games/My Game/x/y"},
                 Case{"x//y", "/games/My Game/x/y"}, Case{"../other/z", "/games/other/z"},
                 Case{"../../../../z", "/z"}, Case{"/abs//p/../q", "/abs/q"}, Case{"/", "/"},
                 Case{"", "/games/My Game"}, Case{"x\\..\\y", "/games/My Game/x\\..\\y"}}) {
    EXPECT_EQ(GetFullPathName(c.name), c.full) << c.name;
  }
  EXPECT_EQ(GetFullPathName(nullptr), "");

  // Without a working directory, names are taken from the file root.
  ResetFileRoots();
  EXPECT_STREQ(sysGetFilePrePend(), "/");
  EXPECT_EQ(GetFullPathName("a/b"), "/a/b");
  SetGameFileName("/g/game.ios");
  // SetGameFileName alone leaves the working directory unset. Names are then resolved from the
  // file root, which is the game's folder.
  EXPECT_EQ(g_pWorkingDirectory, nullptr);
  EXPECT_EQ(GetFullPathName("a/b"), "/g/a/b");
}

// A result of exactly MAX_FULL_PATH characters is accepted, and one character more gives ""
// instead of a cut path. A 3000-character detour cancelled by "/.." still passes, because only the
// standardised length is checked.
TEST_F(FileRoots, LongFullPathsAreRefusedNotCut) {
  const std::string longest = "/" + std::string(MAX_FULL_PATH - 1, 'a');
  EXPECT_EQ(GetFullPathName(longest.c_str()), longest);
  EXPECT_EQ(GetFullPathName((longest + "b").c_str()), "");
  // Only the standardised length counts.
  EXPECT_EQ(GetFullPathName((longest + "/" + std::string(3000, 'c') + "/..").c_str()), longest);
}

// The working directory and the file root are both the game file's folder, with a trailing slash.
TEST_F(FileRoots, GameFileGivesWorkingDirectoryAndFileRoot) {
  SetGameFileName("/b/Meteorax.app/Contents/Resources/game.ios");
  SetWorkingDirectory();
  EXPECT_STREQ(g_pGameName, "/b/Meteorax.app/Contents/Resources/game.ios");
  EXPECT_STREQ(g_pWorkingDirectory, "/b/Meteorax.app/Contents/Resources/");
  EXPECT_STREQ(sysGetFilePrePend(), "/b/Meteorax.app/Contents/Resources/");

  // A relative game name is taken from the process directory.
  FileAreas areas;
  FileAreas::ChangeDirectory(areas.root());
  // A relative game name is joined to the process's current directory, and its "./" is removed.
  SetGameFileName("Meteorax.app/Contents/./Resources/game.ios");
  EXPECT_EQ(std::string(g_pGameName), areas.bundle() + "game.ios");
  EXPECT_EQ(std::string(sysGetFilePrePend()), areas.bundle());
}

TEST_F(FileRoots, SaveRootFollowsXdgDataHome) {
  ScopedEnv home("HOME", "/home/player");
  struct Case {
    const char* xdg;
    const char* root;
  };
  // The save root is XDG_DATA_HOME, then the identifier, then '/', and a trailing slash on the
  // variable is not doubled. An unset, empty or relative value falls back to $HOME/.local/share.
  for (Case c :
       {Case{"/data", "/data/id.x/"}, Case{"/data/", "/data/id.x/"},
        Case{nullptr, "/home/player/.local/share/id.x/"}, Case{"", "/home/player/.local/share/id.x/"},
        Case{"rel/dir", "/home/player/.local/share/id.x/"}}) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DefaultSaveRoot("id.x"), c.root) << (c.xdg != nullptr ? c.xdg : "(unset)");
  }

  ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
  EXPECT_EQ(std::string(sysGetSavePrePend()), std::string("/xdg/") + GetBundleIdentifier() + "/");
  SetBundleIdentifier("org.test.game");
  EXPECT_STREQ(sysGetSavePrePend(), "/xdg/org.test.game/");
  // An explicit save root overrides the computed one and gains a trailing slash; null removes the
  // override again.
  SetSavePrePend("/tmp/saves");
  EXPECT_STREQ(sysGetSavePrePend(), "/tmp/saves/");
  SetSavePrePend(nullptr);
  EXPECT_STREQ(sysGetSavePrePend(), "/xdg/org.test.game/");
  // The reset also drops the bundle identifier that was set, so the computed save root changes.
  ResetFileRoots();
  EXPECT_NE(std::string(sysGetSavePrePend()), "/xdg/org.test.game/");
}

// When HOME is unset, empty or relative, the home folder is looked up by user id in the password
// database, and the test is skipped if that entry has no absolute home. A working directory
// beginning with "~/" is expanded with that same home.
TEST_F(FileRoots, WithoutAnAbsoluteHomeTheSaveRootLiesInThePasswordDatabasesHome) {
  std::vector<char> buffer(1 << 16);
  passwd entry{};
  passwd* found = nullptr;
  ASSERT_EQ(getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found), 0);
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
    GTEST_SKIP() << "the user has no home folder in the password database";
  const std::string expected = std::string(found->pw_dir) + "/.local/share/id.x/";
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  const char kHomeRelative[] = "~/games/";
  g_pWorkingDirectory = static_cast<char*>(MemoryManager::Alloc(sizeof kHomeRelative, MX_TAG, true));
  std::memcpy(g_pWorkingDirectory, kHomeRelative, sizeof kHomeRelative);
  for (const char* value : {static_cast<const char*>(nullptr), "", "rel/home"}) {
    home.Set(value);
    EXPECT_EQ(DefaultSaveRoot("id.x"), expected) << "HOME " << (value != nullptr ? value : "(unset)");
    // A working folder named from the home folder ("~/...") is found in the same home.
    EXPECT_EQ(GetFullPathName("a.txt"), std::string(found->pw_dir) + "/games/a.txt")
        << "HOME " << (value != nullptr ? value : "(unset)");
  }
}

TEST_F(FileRoots, CurrentDirectoryIsACopy) {
  FileAreas areas;
  FileAreas::ChangeDirectory(areas.root());
  // The returned text is a separate block that the caller frees, and it matches the process's
  // current directory.
  char* cwd = GetCurrentDir();
  ASSERT_NE(cwd, nullptr);
  EXPECT_EQ(std::string(cwd), areas.root());
  MemoryManager::Free(cwd);
}
