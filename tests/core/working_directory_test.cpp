// The working directory and directory texts with a trailing separator.
#include <string>

#include "support/builtin_variables_fixture.h"
#include "core/console.h"
#include "core/file_roots.h"

namespace {

class WorkingDirectory : public BuiltinVariablesTest {
 protected:
  // Runs before the base fixture's teardown so the next test starts without the file roots and
  // working directory this one set.
  void TearDown() override {
    ResetFileRoots();
    BuiltinVariablesTest::TearDown();
  }
  // The game file's name as the host records it, kept as given.
  static void SetGameName(char const* path) {
    // The previous name is freed before the new one is duplicated, so repeated calls in one test
    // do not leak.
    MemoryManager::Free(g_pGameName);
    g_pGameName = QJStrDup(path);
  }
  static std::string WithSlash(char const* path) {
    // The cell starts out holding a text, which the call must release and replace; the result is
    // read back as a plain string.
    Cell out(Str("released first"));
    CreateDirectoryWithTrailingSlash(&out.v, path);
    return out.v.pRefString->get();
  }
};

// A separator is added only when the path does not already end in one, and a backslash counts as
// one; an empty or null path gives the empty text.
TEST_F(WorkingDirectory, TrailingSlash) {
  EXPECT_EQ(WithSlash("/games/meteorax"), "/games/meteorax/");
  EXPECT_EQ(WithSlash("/games/meteorax/"), "/games/meteorax/");
  EXPECT_EQ(WithSlash("C:\\games\\"), "C:\\games\\");
  EXPECT_EQ(WithSlash(""), "");
  EXPECT_EQ(WithSlash(nullptr), "");
}

// The directory is the game file's path up to and including its last separator, and a second call
// with another game file keeps the first value.
TEST_F(WorkingDirectory, SetOnceFromTheGameFile) {
  SetGameName("/opt/meteorax/assets/game.ios");
  SetWorkingDirectory();
  EXPECT_STREQ(g_pWorkingDirectory, "/opt/meteorax/assets/");
  EXPECT_EQ(Text(inst, "working_directory"), "/opt/meteorax/assets/");
  SetGameName("/elsewhere/game.ios");
  SetWorkingDirectory();
  EXPECT_STREQ(g_pWorkingDirectory, "/opt/meteorax/assets/");
}

TEST_F(WorkingDirectory, BackslashPathKeepsItsSeparator) {
  SetGameName("C:\\games\\game.ios");
  SetWorkingDirectory();
  EXPECT_EQ(Text(inst, "working_directory"), "C:\\games\\");
}

// A name with no separator gives an empty text, not a null pointer.
TEST_F(WorkingDirectory, PathWithoutSeparatorGivesTheEmptyText) {
  SetGameName("game.ios");
  SetWorkingDirectory();
  ASSERT_NE(g_pWorkingDirectory, nullptr);
  EXPECT_STREQ(g_pWorkingDirectory, "");
  EXPECT_EQ(Text(inst, "working_directory"), "");
}

TEST_F(WorkingDirectory, OtherDirectoriesEndInASeparator) {
  std::string program = Text(inst, "program_directory");
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.back(), '/');
  EXPECT_EQ(Text(inst, "temp_directory"), "");  // this platform has no temporary directory
}

}  // namespace
