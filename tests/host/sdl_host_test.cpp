// The host's start without a display: SDL would fall back to a driver without windows and the game would run
// unseen, so the program ends at once saying why, unless a video driver was asked for by name or the run is
// headless (no window at all).
#include "host/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "host/app_launch.h"
#include "os/launch_arguments.h"
#include "runner/run/command_line.h"
#include "runner/run/startup_flags.h"

namespace {

class NoDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      saved_[i] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    // The start reads the command line: its switches are forgotten for the next test.
    ResetLaunchState();
    SetLaunchArguments(0, nullptr);
    ProcessCommandLine("");
    ForgetHeadless();
  }
  // The command line sets "-headless"'s flags and never clears them (it is read once per process).
  static void ForgetHeadless() {
    g_fHeadless = g_fExitAfterFirstRoomCreationCode = g_fNoErrorWindow = g_fDisableWindow = false;
  }
  static void Set(const char* name, const char* value) {
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  static constexpr const char* kNames[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::optional<std::string> saved_[3];
};

TEST_F(NoDisplay, OnlyNoDisplayAndNoDriverAskedForEndsTheProgram) {
  const struct {
    const char* display;
    const char* wayland;
    const char* driver;
    bool none;
  } cases[] = {
      {nullptr, nullptr, nullptr, true},      {"", "", "", true},
      {":0", nullptr, nullptr, false},        {nullptr, "wayland-0", nullptr, false},
      {nullptr, nullptr, "offscreen", false}, {"", nullptr, "x11", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "-") + " / " + (c.wayland ? c.wayland : "-") + " / " +
                 (c.driver ? c.driver : "-"));
    Set("DISPLAY", c.display);
    Set("WAYLAND_DISPLAY", c.wayland);
    Set("SDL_VIDEODRIVER", c.driver);
    EXPECT_EQ(Host_NoDisplay(), c.none);
  }
}

TEST_F(NoDisplay, TheProgramEndsWithStatusOneAndSaysSo) {
  Set("DISPLAY", nullptr);
  Set("WAYLAND_DISPLAY", nullptr);
  Set("SDL_VIDEODRIVER", nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunSdlHost(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "No display to open the game's window on\n");
}

// The command line decides, read as the runner reads it: "-headless" taken as the game file's name is no
// switch.
TEST_F(NoDisplay, AHeadlessRunIsNeverRefusedForWantOfADisplay) {
  const struct {
    std::vector<const char*> arguments;
    bool refused;
  } cases[] = {
      {{"Meteorax"}, true},
      {{"Meteorax", "-headless"}, false},
      {{"Meteorax", "-game", "g.ios", "-headless"}, false},
      {{"Meteorax", "-game", "-headless"}, true},
  };
  Set("DISPLAY", nullptr);
  Set("WAYLAND_DISPLAY", nullptr);
  Set("SDL_VIDEODRIVER", nullptr);
  for (const auto& c : cases) {
    std::string line;
    for (const char* a : c.arguments) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    std::vector<char*> argv;
    for (const char* a : c.arguments) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    ResetLaunchState();
    ForgetHeadless();
    SetLaunchArguments(static_cast<int>(c.arguments.size()), argv.data());
    EXPECT_EQ(Host_WindowWithoutDisplay(), c.refused);
    SetLaunchArguments(0, nullptr);
  }
}

}  // namespace
