// The host's start without a display: SDL would fall back to a driver without windows and the game would run
// unseen, so the program ends at once saying why, unless a video driver was asked for by name.
#include "host/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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

}  // namespace
