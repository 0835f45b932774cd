// The options file's section "Mac".
#include <gtest/gtest.h>

#include "data/ini_file.h"
#include "gfx/graphics_perf.h"
#include "physics/physics_world.h"
#include "runner/run/options.h"
#include "runner/run/startup_flags.h"

namespace {

// The four flags passed to the orientation hook on its latest call.
struct Orientation {
  bool landscape, portrait, landscapeFlipped, portraitFlipped;
};
Orientation s_restricted;
// Counts hook calls; Reset sets it back to zero so each test counts from its own start.
int s_restrictions = 0;

class OptionsTest : public ::testing::Test {
 protected:
  // The hook records its arguments and counts calls, so a test can check how Platform_Setup
  // restricted orientation.
  void SetUp() override {
    Reset();
    g_PlatformOptionHooks.restrictOrientation = [](bool l, bool p, bool lf, bool pf) {
      s_restricted = {l, p, lf, pf};
      ++s_restrictions;
    };
  }
  void TearDown() override {
    Reset();
    // All three hooks are cleared, so no later test calls into this fixture's lambda.
    g_PlatformOptionHooks = {nullptr, nullptr, nullptr};
  }
  // Puts every global the Mac section can set back to false or zero, so one test's values cannot
  // leak into the next.
  static void Reset() {
    DebugMode = false;
    g_fVMTrace = false;
    GraphicsPerf::ms_DisplayFlags = 0;
    CPhysicsWorld::SetDebugMode(false);
    g_OrientLandscape = g_OrientLandscapeFlipped = g_OrientPortrait = g_OrientPortraitFlipped = false;
    g_MajorVersion = g_MinorVersion = g_BuildVersion = 0;
    s_restrictions = 0;
  }
  static void Setup(const char* text) {
    IniFile ini;
    ini.SetText(text);
    Platform_Setup(&ini);
  }
};

// "True" is not a decimal number, so Debug stays false; Trace=2 sets the display flags to 2 and
// turns on physics debug and the VM trace.
TEST_F(OptionsTest, DebugAndTraceAreDecimal) {
  Setup("[Mac]\nDebug=True\n");
  EXPECT_FALSE(DebugMode);
  Setup("[Mac]\nDebug=1\nTrace=2\n");
  EXPECT_TRUE(DebugMode);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 2);
  EXPECT_TRUE(CPhysicsWorld::DebugMode());
  EXPECT_TRUE(g_fVMTrace);
}

TEST_F(OptionsTest, OrientationsReadTrueFalseOrDecimal) {
  // 7 is nonzero and so true; "yes" is neither True, False nor decimal, so it reads as false.
  Setup("[Mac]\nOrientLandscape=True\nOrientPortrait=7\nOrientPortraitFlipped=yes\n");
  EXPECT_TRUE(g_OrientLandscape);
  EXPECT_TRUE(g_OrientPortrait);
  EXPECT_FALSE(g_OrientPortraitFlipped);
  ASSERT_EQ(s_restrictions, 1);
  EXPECT_TRUE(s_restricted.landscape);
  EXPECT_TRUE(s_restricted.portrait);
  EXPECT_FALSE(s_restricted.landscapeFlipped);
  // Absent keys keep their values.
  Setup("[Mac]\nOrientPortrait=False\n");
  EXPECT_TRUE(g_OrientLandscape);
  EXPECT_FALSE(g_OrientPortrait);
}

TEST_F(OptionsTest, VersionsAreDecimalAndOtherSectionsAreIgnored) {
  // "0x10" reads as 0 because only decimal is parsed; Debug under [Windows] leaves DebugMode
  // false.
  Setup("[Mac]\nMajorVersion=3\nMinorVersion=0x10\nBuildVersion=12\n[Windows]\nDebug=1\n");
  EXPECT_EQ(g_MajorVersion, 3);
  EXPECT_EQ(g_MinorVersion, 0);
  EXPECT_EQ(g_BuildVersion, 12);
  EXPECT_FALSE(DebugMode);
}

TEST_F(OptionsTest, OverwriteKey) {
  IniFile target, source;
  source.SetText("[Mac]\nDebug=1\n");
  EXPECT_TRUE(OverwriteGameINIKey(&target, &source, "Mac", "Debug"));
  EXPECT_EQ(target.ReadInt("Mac", "Debug", 0), 1);
  // The source has no Trace key, so nothing is copied and the call returns false.
  EXPECT_FALSE(OverwriteGameINIKey(&target, &source, "Mac", "Trace"));
}

}  // namespace
