// The working directory and directory texts with a trailing separator.
#include <string>

#include "builtin_variables_fixture.h"
#include "core/console.h"
#include "runner/game_flags.h"

namespace {

class WorkingDirectory : public BuiltinVariablesTest {
 protected:
  void TearDown() override {
    MemoryManager::Free(g_pWorkingDirectory);
    g_pWorkingDirectory = nullptr;
    g_pGameFileName = nullptr;
    BuiltinVariablesTest::TearDown();
  }
  static std::string WithSlash(char const* path) {
    Cell out(Str("released first"));
    CreateDirectoryWithTrailingSlash(&out.v, path);
    return out.v.pRefString->get();
  }
};

TEST_F(WorkingDirectory, TrailingSlash) {
  EXPECT_EQ(WithSlash("/games/meteorax"), "/games/meteorax/");
  EXPECT_EQ(WithSlash("/games/meteorax/"), "/games/meteorax/");
  EXPECT_EQ(WithSlash("C:\\games\\"), "C:\\games\\");
  EXPECT_EQ(WithSlash(""), "");
  EXPECT_EQ(WithSlash(nullptr), "");
}

TEST_F(WorkingDirectory, SetOnceFromTheGameFile) {
  g_pGameFileName = "/opt/meteorax/assets/game.ios";
  SetWorkingDirectory();
  EXPECT_STREQ(g_pWorkingDirectory, "/opt/meteorax/assets/");
  EXPECT_EQ(Text(inst, "working_directory"), "/opt/meteorax/assets/");
  g_pGameFileName = "/elsewhere/game.ios";
  SetWorkingDirectory();
  EXPECT_STREQ(g_pWorkingDirectory, "/opt/meteorax/assets/");
}

TEST_F(WorkingDirectory, BackslashPathKeepsItsSeparator) {
  g_pGameFileName = "C:\\games\\game.ios";
  SetWorkingDirectory();
  EXPECT_EQ(Text(inst, "working_directory"), "C:\\games\\");
}

TEST_F(WorkingDirectory, PathWithoutSeparatorGivesTheEmptyText) {
  g_pGameFileName = "game.ios";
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
