// The message box of a fatal error or show_message as the system shows it: zenity run with the width bounded
// and the text in rows that fit it (SDL's own run of zenity takes the text unwrapped, a box as wide as the
// error form's rows of "#").
#include "host/error_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/panels.h"
#include "os/message.h"
#include "support/temp_directory.h"

namespace {

// A zenity that appends each run's arguments to runs.txt beside it (every argument ended by the byte 0x1E,
// every run by a line "<end>") and exits with the number in status.txt (0 when missing).
void WriteFakeZenity(const TempDirectory& dir) {
  dir.WriteFile("zenity",
                "#!/bin/sh\n"
                "d=${0%/*}\n"
                "for a in \"$@\"; do printf '%s\\036' \"$a\" >> \"$d/runs.txt\"; done\n"
                "printf '<end>\\n' >> \"$d/runs.txt\"\n"
                "if [ -f \"$d/status.txt\" ]; then read s < \"$d/status.txt\"; exit \"$s\"; fi\n"
                "exit 0\n");
  chmod((dir / "zenity").c_str(), 0755);
}

std::vector<std::vector<std::string>> Runs(const TempDirectory& dir) {
  std::vector<std::vector<std::string>> runs(1);
  const std::string all = ReadFileBytes(dir / "runs.txt");
  std::string arg;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all.compare(i, 6, "<end>\n") == 0) {
      runs.emplace_back();
      i += 5;
    } else if (all[i] == '\x1e') {
      runs.back().push_back(arg);
      arg.clear();
    } else {
      arg += all[i];
    }
  }
  runs.pop_back();
  return runs;
}

// The error form of a damaged game file, as the runner lays it out.
std::string LoadErrorForm() {
  return "\r\n" + std::string(43, '_') + "\r\n" + std::string(92, '#') +
         "\r\nError on load\r\nFORM at offset 4\r\nGame file: /home/player/games/a rather long folder "
         "name/game.ios\r\n" +
         std::string(92, '#') + "\r\n" + std::string(92, '-') + "\r\n";
}

class SystemMessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    // Only the test's folder: no real zenity opens.
    setenv("PATH", dir.path().c_str(), 1);
    Panels_Reset();
    Host_InstallPanels();
  }
  void TearDown() override {
    SetShowMessageHandler(nullptr);
    Panels_Reset();
    setenv("PATH", savedPath_.c_str(), 1);
  }

  TempDirectory dir;
  std::string savedPath_;
};

// What zenity is given for a load error: an error box of a bounded width, the text shown as it is, in rows of
// at most kMessageBoxColumns characters: the rules shortened, every other line whole or wrapped at its last
// blank that fits.
TEST_F(SystemMessageBox, ZenityGetsABoundedWidthAndTheTextInRowsThatFit) {
  WriteFakeZenity(dir);
  testing::internal::CaptureStderr();
  ShowMessage(LoadErrorForm().c_str());
  testing::internal::GetCapturedStderr();
  const auto runs = Runs(dir);
  ASSERT_EQ(runs.size(), 1u) << "zenity runs once (SDL's own run would be a second)";
  const std::vector<std::string>& args = runs[0];
  const std::string rule(56, '#');
  const std::vector<std::string> expected = {
      "--error", "--no-markup", "--width=600",
      "--text=" + std::string(43, '_') + "\n" + rule +
          "\nError on load\nFORM at offset 4\nGame file: /home/player/games/a rather long folder\n" +
          "name/game.ios\n" + rule + "\n" + std::string(56, '-')};
  EXPECT_EQ(args, expected);
}

TEST_F(SystemMessageBox, TheArgumentsOfEachKindOfBox) {
  const struct {
    const char* name;
    std::string title, text;
    const char* kind;
    std::vector<std::string> args;
  } cases[] = {
      {"an error with a title",
       "My Game",
       "Something failed",
       "--error",
       {"zenity", "--error", "--no-markup", "--width=600", "--title=My Game", "--text=Something failed"}},
      {"no title: none given",
       "",
       "x",
       "--error",
       {"zenity", "--error", "--no-markup", "--width=600", "--text=x"}},
      {"texts that look like options stay values",
       "--help",
       "--version",
       "--info",
       {"zenity", "--info", "--no-markup", "--width=600", "--title=--help", "--text=--version"}},
      {"markup is shown as it is",
       "",
       "<b>a</b> & \\n",
       "--warning",
       {"zenity", "--warning", "--no-markup", "--width=600", "--text=<b>a</b> & \\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageBoxToolArguments(c.title, c.text, c.kind), c.args);
  }
}

// zenity's end tells whether its box was shown: its OK (0) or its close (1) answer the message; any other end
// leaves the message to the window's panel, and SDL's box (zenity again, unwrapped) is not tried.
TEST_F(SystemMessageBox, ZenitysEndDecidesWhetherTheMessageWasShown) {
  const struct {
    const char* status;  // null: no zenity on PATH
    int result;
    size_t runs;
  } cases[] = {{"0", 0, 1}, {"1", 0, 1}, {"3", -1, 1}, {"255", -1, 1}, {nullptr, -1, 0}};
  SDL_MessageBoxButtonData button{};
  button.buttonid = 7;
  button.text = "OK";
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_ERROR;
  data.title = "T";
  data.message = "text";
  data.numbuttons = 1;
  data.buttons = &button;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status != nullptr ? c.status : "no zenity");
    TempDirectory tools;
    if (c.status != nullptr) {
      WriteFakeZenity(tools);
      tools.WriteFile("status.txt", c.status);
    }
    setenv("PATH", tools.path().c_str(), 1);
    int pressed = -1;
    EXPECT_EQ(HostSystemMessageBox(&data, &pressed), c.result);
    if (c.result == 0) {
      EXPECT_EQ(pressed, 7);
    }
    EXPECT_EQ(Runs(tools).size(), c.runs);
  }
}

}  // namespace
