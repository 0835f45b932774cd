// The release mode, the application surface's switches and drawn rectangle, and the player launch.
#include <string>

#include "core/argument_getters.h"
#include "data/ds_grid.h"
#include "data/load_save.h"
#include "gfx/application_surface.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "platform_fixture.h"
#include "runner/load/game_file.h"
#include "runner/run/main_loop.h"
#include "runner/run/options.h"
#include "runner/run/startup_flags.h"
#include "runner/save/save_prepend.h"
#include "runner/startup.h"
#include "support/file_areas.h"

namespace {

// Fixture for the application built-ins: each test calls them by name through Routine, and
// TearDown puts back every global those built-ins change.
class Application : public PlatformFunctions {
 protected:
  // Both switches go back on, both size pairs go back to zero and the device goes back to
  // 1024x768, so no test sees sizes or flags left by another; the base TearDown runs only after
  // these globals are reset.
  void TearDown() override {
    g_Application_Surface_Autodraw = true;
    g_AppSurfaceEnabled = true;
    g_ApplicationWidth = g_ApplicationHeight = 0;
    g_OldApplicationWidth = g_OldApplicationHeight = 0;
    g_DeviceWidth = 1024;
    g_DeviceHeight = 768;
    PlatformFunctions::TearDown();
  }
  // Calls the named built-in with real arguments and returns its real answer; the default empty
  // list calls it with no arguments at all.
  double Real(char const* name, std::initializer_list<double> values = {}) {
    return CallReal(Routine(name), values);
  }
};

// A switch turns on only for a flag above one half: 0.5 and 0.0 turn it off, as does -3.0, while
// 0.51 and 1.0 turn it on; application_surface_is_enabled then answers 1.0 or 0.0 from the same
// state.
TEST_F(Application, SurfaceSwitchesCompareWithOneHalf) {
  struct Case {
    double flag;
    bool on;
  } const cases[] = {{0.5, false}, {0.51, true}, {0.0, false}, {1.0, true}, {-3.0, false}};
  for (Case const& c : cases) {
    Real("application_surface_draw_enable", {c.flag});
    EXPECT_EQ(g_Application_Surface_Autodraw, c.on) << c.flag;
    Real("application_surface_enable", {c.flag});
    EXPECT_EQ(g_AppSurfaceEnabled, c.on) << c.flag;
    EXPECT_EQ(Real("application_surface_is_enabled"), c.on ? 1.0 : 0.0) << c.flag;
  }
}

// Switching off copies the current 800x600 into the old width and height. A second switch-off
// while already off must not copy again, so 320x200 never reaches the old size.
TEST_F(Application, DisablingKeepsTheCurrentSizeAsThePrevious) {
  g_AppSurfaceEnabled = true;
  g_ApplicationWidth = 800;
  g_ApplicationHeight = 600;
  Real("application_surface_enable", {0});
  EXPECT_FALSE(g_AppSurfaceEnabled);
  EXPECT_EQ(g_OldApplicationWidth, 800);
  EXPECT_EQ(g_OldApplicationHeight, 600);

  // While disabled the previous size stays as it was, also when the surface is switched on again.
  g_ApplicationWidth = 320;
  g_ApplicationHeight = 200;
  Real("application_surface_enable", {0});
  Real("application_surface_enable", {1});
  EXPECT_TRUE(g_AppSurfaceEnabled);
  EXPECT_EQ(g_OldApplicationWidth, 800);
  EXPECT_EQ(g_OldApplicationHeight, 600);
}

// With the device at 640x480 the answer is an array of four reals, left 0, top 0, then the
// device's width and height; reading a fifth element fails.
TEST_F(Application, PositionIsTheRectangleTheSurfaceFills) {
  g_DeviceWidth = 640;
  g_DeviceHeight = 480;
  ArgList none;
  Cell result(Call("application_get_position", none));
  ASSERT_EQ(KindOf(&result.v), VALUE_ARRAY);
  double const expected[] = {0, 0, 640, 480};
  for (int i = 0; i < 4; ++i) {
    RValue edge;
    ASSERT_TRUE(GET_RValue(&edge, &result.v, i)) << i;
    EXPECT_EQ(KindOf(&edge), VALUE_REAL);
    EXPECT_EQ(edge.val, expected[i]) << i;
  }
  RValue beyond;
  EXPECT_FALSE(GET_RValue(&beyond, &result.v, 4)) << "four edges exactly";
}

// A true flag, or a real of 0.5 or more, turns debug mode off; false or 0.49 turns it on, and the
// data-structure debug flag follows each time.
TEST_F(Application, ReleaseModeSwitchesTheDebugMode) {
  struct Case {
    RValue flag;
    bool debug;
  } const cases[] = {
      {Bool(true), false}, {Bool(false), true}, {MakeReal(0.49), true}, {MakeReal(0.5), false}};
  for (Case const& c : cases) {
    ArgList args{c.flag};
    Cell result(Call("zsl_release_mode", args));
    EXPECT_EQ(g_DebugMode != 0, c.debug) << c.flag.val;
    EXPECT_EQ(g_DsDebugMode, c.debug) << "the data-structure functions follow";
  }
  // Leaves debug mode off so later tests start without it.
  SetDebugMode(0);
}

// Adds the globals that the launch built-ins set; its TearDown clears them before the base
// TearDown runs.
class PlayerLaunch : public Application {
 protected:
  void TearDown() override {
    for (std::string* slot : {&g_pExecuteGame, &g_pNextSaveDirectory, &g_pPrevSaveDirectory, &g_pExitGame})
      slot->clear();
    g_FirstRun = true;
    g_pPlayerLaunchArg.clear();
    Application::TearDown();
  }
  // Returns the text of a built-in's string answer, or a marker text when the answer is not a
  // string or holds no text, so a failing check shows which case happened.
  std::string Text(char const* name) {
    ArgList none;
    Cell result(Call(name, none));
    if (KindOf(&result.v) != VALUE_STRING || result.v.pRefString == nullptr ||
        result.v.pRefString->get() == nullptr)
      return "<not a string with a text>";
    return result.v.pRefString->get();
  }
  // Passes the game name, the save folder and two zero reals to qjg_player_run; the answer is
  // released by Cell and not checked.
  void Run(char const* game, char const* folder) {
    ArgList args{Str(game), Str(folder), MakeReal(0), MakeReal(0)};
    Cell result(Call("qjg_player_run", args));
  }
  FileAreas areas;
};

// The game is looked for in the save area first, then in the bundle; a name found in neither still
// maps to the save area. g_pOrigName points at a local buffer during the test and is restored at
// the end.
TEST_F(PlayerLaunch, RunMapsTheFilesAndSetsTheRelaunchState) {
  areas.WriteBundle("bundled.ios", "b");
  areas.WriteBundle("both.ios", "b");
  areas.WriteSave("both.ios", "s");
  char origin[] = "current.ios";
  char* const savedOrigin = g_pOrigName;
  g_pOrigName = origin;

  Run("bundled.ios", "slot1");
  EXPECT_EQ(g_pExecuteGame, areas.bundle() + "bundled.ios") << "only the bundle has it";
  EXPECT_EQ(g_pNextSaveDirectory, areas.save() + "slot1");
  EXPECT_EQ(g_pPrevSaveDirectory, LoadSave::_GetSaveFileName(GetSavePrePend()));
  EXPECT_EQ(g_pExitGame, "current.ios");
  EXPECT_EQ(consoles.debug.All(), "Launching game from qjg_player_run..\n");

  Run("both.ios", "slot2");
  EXPECT_EQ(g_pExecuteGame, areas.save() + "both.ios") << "the save area comes first";
  Run("new.ios", "slot3");
  EXPECT_EQ(g_pExecuteGame, areas.save() + "new.ios") << "a file found nowhere maps to the save area";
  EXPECT_EQ(g_pNextSaveDirectory, areas.save() + "slot3");
  g_pOrigName = savedOrigin;
}

// qjg_player_restarted answers 0 while g_FirstRun is set and 1 once it is cleared; the launch
// argument text is empty until one is set.
TEST_F(PlayerLaunch, RestartFlagAndLaunchArgument) {
  EXPECT_EQ(Real("qjg_player_restarted"), 0.0) << "the first run";
  g_FirstRun = false;
  EXPECT_EQ(Real("qjg_player_restarted"), 1.0);

  EXPECT_EQ(Text("qjg_player_launch_args"), "") << "no launch argument: the empty string";
  g_pPlayerLaunchArg = "level=3";
  EXPECT_EQ(Text("qjg_player_launch_args"), "level=3");
}

}  // namespace
