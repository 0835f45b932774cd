// The launch: the choice of the game file, the hand-over of the command line, the game's name and the data
// path.
#include "host/app_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "core/file_roots.h"
#include "core/memory_manager.h"
#include "host/bundle.h"
#include "host/game_window.h"
#include "host/gl_context.h"
#include "os/launch_arguments.h"
#include "platform/ad_hooks.h"
#include "runner/load/game_flags.h"
#include "runner/run/command_line.h"
#include "runner/run/options.h"
#include "runner/run/startup_flags.h"
#include "runner/startup.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/scoped_env.h"
#include "support/temp_directory.h"

namespace {

// A bundle in temporary file areas, with no game file chosen yet.
class LaunchTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh launch state and a loaded bundle. The stale executable name
  // shows whether a launch overwrote or cleared it.
  void SetUp() override {
    ResetLaunchState();
    LoadBundle(areas.root() + "/Meteorax.app");
    SetGameFileName(nullptr);
    g_PackageBuild = true;
    g_requestedExecutableFile = "stale";
  }
  // Puts back every global a test may have changed, so the next test starts at the same point.
  void TearDown() override {
    ResetLaunchState();
    ResetBundle();
    SetLaunchArguments(0, nullptr);
    g_PackageBuild = false;
    g_requestedExecutableFile.clear();
    g_PlatformOptionHooks = {};
    HostGL_SetTitle("");
  }
  // Matches one whole debug message, newline included, not a part of one.
  bool Logged(const ConsoleRecording& console, const std::string& line) const {
    for (const std::string& m : console.debug.messages)
      if (m == line) return true;
    return false;
  }

  // Temporary root, bundle and save folders that the tests write their files under.
  FileAreas areas;
};

TEST_F(LaunchTest, TheGameFileDecidesTheFirstState) {
  const std::string t = areas.root() + "/t/";
  FileAreas::Write(t + "a.zip", "zip");
  // The upper-case name is not taken as a package, because the extension compare is exact.
  FileAreas::Write(t + "A.ZIP", "not a package: the comparison is exact");
  {
    SCOPED_TRACE("a package named with -game");
    SetGameFileName((t + "a.zip").c_str());
    // Choosing a game file makes its folder the file prefix, with the trailing slash.
    EXPECT_STREQ(sysGetFilePrePend(), t.c_str());
    ConsoleRecording console;
    EXPECT_EQ(startGame(), kEngineStateExpandPackage);
    EXPECT_EQ(g_requestedExecutableFile, t + "a.zip");
    ASSERT_NE(g_pGameName, nullptr);
    EXPECT_STREQ(g_pGameName, (t + "a.zip").c_str());  // read after the launch's own copy is gone
    EXPECT_STREQ(sysGetFilePrePend(), t.c_str());
    EXPECT_TRUE(Logged(console, "requested file - a.zip\n"));
    EXPECT_TRUE(g_PackageBuild);
  }
  {
    SCOPED_TRACE("a game file with a capital extension");
    SetGameFileName((t + "A.ZIP").c_str());
    // A non-package game file starts up directly, and only its bare name is kept as the requested
    // file.
    EXPECT_EQ(startGame(), kEngineStateStartup);
    EXPECT_EQ(g_requestedExecutableFile, "A.ZIP");
    EXPECT_STREQ(g_pGameName, (t + "A.ZIP").c_str());
  }
  {
    SCOPED_TRACE("-game naming a missing file does not fall back to the bundle");
    // The bundle's game.ios is present, yet a missing -game file still leads to the download
    // state.
    areas.WriteBundle("game.ios", "FORM");
    SetGameFileName((t + "missing.ios").c_str());
    EXPECT_EQ(startGame(), kEngineStateDownload);
  }
  {
    SCOPED_TRACE("the bundle's game.ios");
    SetGameFileName(nullptr);
    g_PackageBuild = true;
    ConsoleRecording console;
    EXPECT_EQ(startGame(), kEngineStateStartup);
    EXPECT_EQ(g_requestedExecutableFile, "game.ios");
    EXPECT_TRUE(Logged(console, "requested file - game.ios\n"));
    ASSERT_NE(g_pGameName, nullptr);
    EXPECT_EQ(std::string(g_pGameName), areas.bundle() + "game.ios");
    EXPECT_EQ(std::string(sysGetFilePrePend()), areas.bundle());
    EXPECT_TRUE(g_PackageBuild);
  }
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  {
    SCOPED_TRACE("no game file at all: the path tried is named, and the window options are applied");
    // With game.ios removed, nothing is left to launch.
    std::remove((areas.bundle() + "game.ios").c_str());
    SetGameFileName(nullptr);
    g_PackageBuild = true;
    PassedInitialSetup = false;
    const uint32_t flags = g_InitialFlags;
    g_InitialFlags = 0x20;  // the cursor stays shown
    ConsoleRecording console;
    EXPECT_EQ(startGame(), kEngineStateDownload);
    g_InitialFlags = flags;
    EXPECT_EQ(console.release.All(), "No game file found at " + areas.bundle() + "game.ios\n");
    EXPECT_TRUE(PassedInitialSetup);
    PassedInitialSetup = false;
    // The failed search clears the package flag, the requested name and the game name.
    EXPECT_FALSE(g_PackageBuild);
    EXPECT_EQ(g_requestedExecutableFile, "");
    EXPECT_EQ(g_pGameName, nullptr);
  }
  // A run nothing of which can be seen asks nobody for a game: the start-up is given the path tried.
  for (const char* unseen : {"-headless", "offscreen", "dummy"}) {
    SCOPED_TRACE(unseen);
    SetGameFileName(nullptr);
    // A leading dash marks the window-disabling case; the other two names are set as the SDL video
    // driver.
    const bool headless = unseen[0] == '-';
    g_fDisableWindow = headless;
    driver.Set(headless ? nullptr : unseen);
    const int state = startGame();
    g_fDisableWindow = false;
    driver.Set(nullptr);
    EXPECT_EQ(state, kEngineStateStartup);
    ASSERT_NE(g_pGameName, nullptr);
    EXPECT_EQ(std::string(g_pGameName), areas.bundle() + "game.ios");
  }
}

TEST_F(LaunchTest, TheCommandLineIsHandedOverOnceQuotedAndBeforeTheGameIsChosen) {
  FileAreas::Write(areas.root() + "/t/a.zip", "zip");
  const std::string game = areas.root() + "/t/a.zip";
  char p[] = "p", a[] = "a", bc[] = "b c", flag[] = "-game";
  std::string gameCopy = game;
  char* argv[] = {p, a, bc, flag, gameCopy.data(), nullptr};

  // Each argument is quoted and followed by two spaces, except the last, which is followed by one.
  EXPECT_EQ(QuotedCommandLine({"p", "a", "b c"}), "\"p\"  \"a\"  \"b c\" ");

  SetLaunchArguments(5, argv);
  ConsoleRecording console;
  // Three hand-overs log one message: only the first has any effect.
  HandOverCommandLine(true);
  HandOverCommandLine(true);
  HandOverCommandLine(false);
  const std::string expected = "Command Line = " + QuotedCommandLine({"p", "a", "b c", "-game", game}) + "\n";
  EXPECT_EQ(console.debug.messages, std::vector<std::string>{expected});
  ASSERT_GE(g_CommandTokens.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(g_CommandTokens.begin(), g_CommandTokens.begin() + 5),
            (std::vector<std::string>{"p", "a", "b c", "-game", game}));
  EXPECT_TRUE(g_CommandLineProcessed);

  // The launch sequence finds the command line handed over and the game it named.
  EXPECT_EQ(ApplicationDidFinishLaunching(nullptr), kEngineStateExpandPackage);
  EXPECT_EQ(g_requestedExecutableFile, game);
}

TEST_F(LaunchTest, WithoutTheViewTheLaunchHandsTheArgumentsOverUnquoted) {
  char p[] = "/bin/meteorax", a[] = "-noaudio";
  char* argv[] = {p, a, nullptr};
  SetLaunchArguments(2, argv);
  ConsoleRecording console;
  // With no handover beforehand, the launch does it itself and joins the arguments with single
  // spaces, without quotes.
  ApplicationDidFinishLaunching(nullptr);
  ASSERT_FALSE(console.debug.messages.empty());
  EXPECT_EQ(console.debug.messages[0], "Command Line = /bin/meteorax -noaudio\n");
}

TEST_F(LaunchTest, TheLaunchNamesTheDataPathCreatesItAndLogsReachability) {
  const std::string save = areas.save() + "nested/deeper/";
  SetSavePrePend(save.c_str());
  struct stat st;
  // The nested save folder does not exist before the launch.
  ASSERT_NE(stat(save.c_str(), &st), 0);
  ConsoleRecording console;
  EXPECT_EQ(ApplicationDidFinishLaunching(nullptr), kEngineStateDownload);
  // The logged and created data path is the save prefix without its trailing slash.
  const std::string folder = save.substr(0, save.size() - 1);
  EXPECT_TRUE(Logged(console, "Data path = <" + folder + ">\n"));
  EXPECT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_TRUE(Logged(console,
                     std::string("Reachable = ") + (bHaveInternet ? "have internet" : "no internet") + "\n"));
  EXPECT_EQ(g_backingScaleFactor, 1.0) << "no window to ask";
}

TEST_F(LaunchTest, LongSaveFoldersAreNeverCut) {
  // A 3,000-byte $XDG_DATA_HOME made of short components, so the folder can really be made.
  std::string xdg = areas.root();
  while (xdg.size() < 3000) xdg += "/abcdefghijklmnopqrstuvwxyz";
  // Cutting at 3000 can end the path on a slash; trailing slashes are stripped so the path is a
  // plain folder name.
  xdg.resize(3000);
  while (xdg.back() == '/') xdg.pop_back();
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  // A null prefix rebuilds the save prefix from $XDG_DATA_HOME.
  SetSavePrePend(nullptr);
  const std::string expected = xdg + "/org.meteorax.Meteorax";
  EXPECT_EQ(std::string(sysGetSavePrePend()), expected + "/");
  EXPECT_EQ(pathForDataFile(), expected);
  struct stat st;
  EXPECT_EQ(stat(expected.c_str(), &st), 0);
  // Restores the variable, or removes it when it was unset before.
  if (old != nullptr)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(LaunchTest, GameNamesLoseTheirQuotesAndFallBackToTheBundleNames) {
  // Installing the host hooks fills in propagateGameName and propagateCopyright, which are called
  // below.
  Host_InstallPlatformHooks();
  const struct {
    const char* given;
    const char* shown;
  } names[] = {{"\"My Game\"", "My Game"}, {"Plain", "Plain"}, {"\"", ""}, {"\"\"", ""}, {"\"x", ""},
               {"a\"b\"", "a\"b\""}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.given);
    g_PlatformOptionHooks.propagateGameName(n.given);
    ASSERT_NE(DisplayedGameName, nullptr);
    EXPECT_STREQ(DisplayedGameName, n.shown);
    EXPECT_STREQ(HostGL_Title(), n.shown);
  }
  EXPECT_EQ(RemoveBeginingAndEndQuotes(nullptr), "");

  // Null: the bundle's display name, else its name, else none.
  areas.WriteBundle("../Info.plist",
                    "<dict><key>CFBundleName</key><string>Short</string>"
                    "<key>CFBundleDisplayName</key><string>Shown</string></dict>");
  LoadBundle(areas.root() + "/Meteorax.app");
  PropagateGameName(nullptr);
  EXPECT_STREQ(DisplayedGameName, "Shown");
  EXPECT_STREQ(HostGL_Title(), "Shown");
  areas.WriteBundle("../Info.plist", "<dict><key>CFBundleName</key><string>Short</string></dict>");
  LoadBundle(areas.root() + "/Meteorax.app");
  PropagateGameName(nullptr);
  EXPECT_STREQ(DisplayedGameName, "Short");
  ResetBundle();
  PropagateGameName(nullptr);
  EXPECT_EQ(DisplayedGameName, nullptr);

  g_PlatformOptionHooks.propagateCopyright("\"(c) Us\"");
  ASSERT_NE(DisplayedCopyright, nullptr);
  EXPECT_STREQ(DisplayedCopyright, "(c) Us");
  PropagateCopyright(nullptr);
  EXPECT_EQ(DisplayedCopyright, nullptr);
}

TEST(PlatformHooks, AcceptingAChallengeGivesANewEmptyText) {
  // Each call allocates its own empty string, freed through the memory manager.
  char* first = Wexo_OF_AcceptChallenge();
  char* second = Wexo_OF_AcceptChallenge();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(first, "");
  EXPECT_NE(first, second);
  MemoryManager::Free(first);
  MemoryManager::Free(second);
}

}  // namespace
