// The command-line tokenizer and switches.
#include <gtest/gtest.h>

#include "code/error.h"
#include "core/console.h"
#include "core/timing.h"
#include "gfx/graphics_perf.h"
#include "core/file_roots.h"
#include "physics/physics_world.h"
#include "runner/run/command_line.h"
#include "runner/run/startup_flags.h"

namespace {

// Runs Reset before and after every test, because the parser writes process-wide globals and one
// test's switches would otherwise leak into the next.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Clears the game file name and parses a null line, then clears by hand the headless, window,
  // error-window, launch-link and profile-dump globals and the physics debug mode.
  static void Reset() {
    SetGameFileName(nullptr);
    ProcessCommandLine(nullptr);
    g_fHeadless = g_fExitAfterFirstRoomCreationCode = g_fDisableWindow = false;
    g_fNoErrorWindow = false;
    g_pPlayerLaunchArg.clear();
    g_ProfileDumpFileName.clear();
    g_ProfileDumpInterval = 0;
    CPhysicsWorld::SetDebugMode(false);
  }
};

// Quotes join text without splitting a token, while spaces, tabs, CR and LF separate tokens.
TEST_F(CommandLineTest, Tokens) {
  const struct {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"-game \"My Game.ios\" -noaudio", {"-game", "My Game.ios", "-noaudio"}},
      {"a\"b c\"d", {"ab cd"}},
      {"a\tb\nc\r\nd", {"a", "b", "c", "d"}},
      {"-game /tmp/\xC3\xA9t\xC3\xA9 x", {"-game", "/tmp/\xC3\xA9t\xC3\xA9", "x"}},  // UTF-8 bytes do not separate
      {"a ", {"a", ""}},  // the separators before the end make one empty token
  };
  // Each parse replaces g_CommandTokens as a whole, so every case is checked alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ProcessCommandLine(c.text);
    EXPECT_EQ(g_CommandTokens, c.tokens);
  }
}

// 301 tokens, the last 10000 bytes long, come back whole, so neither the line nor a token is cut
// at a fixed size.
TEST_F(CommandLineTest, LongLinesAndTokensAreKeptWhole) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += "t" + std::to_string(i) + " ";
  const std::string big(10000, 'x');
  line += big;
  ProcessCommandLine(line.c_str());
  ASSERT_EQ(g_CommandTokens.size(), 301u);
  EXPECT_EQ(g_CommandTokens[299], "t299");
  EXPECT_EQ(g_CommandTokens[300], big);
}

TEST_F(CommandLineTest, GameNameAndSwitchesAfterIt) {
  ProcessCommandLine("-game \"My Game.ios\" -noaudio");
  ASSERT_NE(g_pGameName, nullptr);
  // Only the part after the last slash is compared; with no slash, npos + 1 wraps to 0 and the
  // whole name is compared.
  EXPECT_EQ(std::string(g_pGameName).substr(std::string(g_pGameName).rfind('/') + 1), "My Game.ios");
  EXPECT_TRUE(g_fNoAudio);
  ProcessCommandLine("-noaudio -game");  // a value switch at the end takes an empty value
  EXPECT_EQ(g_pGameName, nullptr);
}

TEST_F(CommandLineTest, DebugOnlyBeforeTheGameName) {
  ProcessCommandLine("-debug -game x");
  EXPECT_TRUE(DebugMode);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 2);
  EXPECT_TRUE(CPhysicsWorld::DebugMode());
  Reset();
  ProcessCommandLine("-game x -debug");
  EXPECT_FALSE(DebugMode);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}

// -profiledump takes two values and -exit takes "-noaudio" as its value, so audio stays on.
TEST_F(CommandLineTest, ValueSwitchesTakeTheNextTokenWhateverItIs) {
  ProcessCommandLine("-profiledump f 30 -exit -noaudio -sleepmargin 4");
  EXPECT_EQ(g_ProfileDumpFileName, "f");
  EXPECT_EQ(g_ProfileDumpInterval, 30);
  EXPECT_EQ(g_pExitGame_CMD, "-noaudio");
  EXPECT_FALSE(g_fNoAudio);
  EXPECT_EQ(g_SleepMargin, 4);
  EXPECT_TRUE(g_OverrideSleepMargin);
  // Reset does not touch these three, so they are put back here.
  g_SleepMargin = 10;
  g_OverrideSleepMargin = false;
  g_pExitGame_CMD.clear();
}

TEST_F(CommandLineTest, PlayerLinks) {
  for (const char* link : {"twplayer://abc/", "twplayer:abc"}) {
    ProcessCommandLine(link);
    EXPECT_EQ(g_pPlayerLaunchArg, "abc") << link;
  }
}

// -headless also sets exit-after-first-room-creation-code and no-error-window; -audiodebug sets
// display flag 0x10.
TEST_F(CommandLineTest, HeadlessAndFlags) {
  ProcessCommandLine("-headless -inawindow -audiodebug -DEBUG");
  EXPECT_TRUE(g_fHeadless);
  EXPECT_TRUE(g_fExitAfterFirstRoomCreationCode);
  EXPECT_TRUE(g_fNoErrorWindow);
  EXPECT_TRUE(g_fDisableWindow);
  EXPECT_TRUE(g_fInAWindow);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0x10);
  EXPECT_FALSE(DebugMode);  // switches compare case-sensitively
  // A new parse resets the start-up flags.
  ProcessCommandLine("");
  EXPECT_FALSE(g_fInAWindow);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}

}  // namespace
